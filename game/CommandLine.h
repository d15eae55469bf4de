#pragma once
// Checks for the flags of the game's executables and tools that say what was expected in the flag's
// own terms, read from the text before it becomes a number: "--length: expected a number from 0.1 to
// 100000, got 'nan'", rather than a field's name or the float range in 309 digits.

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/core/Log.h"

namespace command_line {

// A finite number from `low` to `high`.
inline CLI::Validator Number(double low, double high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !std::isfinite(value) || value < low || value > high)
                return fmt::format("expected a number from {:g} to {:g}, got '{}'", low, high, text);
            return {};
        },
        fmt::format("NUMBER in [{:g} - {:g}]", low, high));
}

// A whole number from `low` to `high`.
inline CLI::Validator WholeNumber(long long low, long long high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            char* end = nullptr;
            errno = 0;
            const long long value = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || errno == ERANGE || value < low || value > high)
                return fmt::format("expected a whole number from {} to {}, got '{}'", low, high, text);
            return {};
        },
        fmt::format("INT in [{} - {}]", low, high));
}

// A path to write a PNG picture to: one that ends in ".png", so that the file is what its name says.
inline CLI::Validator PngPath() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::string ending = text.size() >= 4 ? text.substr(text.size() - 4) : std::string();
            if (ending != ".png" && ending != ".PNG")
                return fmt::format("pictures are written as PNG; give a path ending in .png, not '{}'", text);
            return {};
        },
        "PATH.png");
}

// While it lives, a tool's log prints only its errors, each as "<program>: <text>" on stderr, and
// counts them (with any failures the tool adds of its own), so that its exit status can say so.
class ToolErrors {
public:
    explicit ToolErrors(std::string program) : program_(std::move(program)) {
        sink_ = engine::Log::AddSink([this](const engine::LogLine& line) {
            if (line.level != engine::LogLevel::Error) return;
            ++count_;
            std::fprintf(stderr, "%s: %s\n", program_.c_str(), line.text.c_str());
        });
        engine::Log::SetConsoleEnabled(false);
    }
    ToolErrors(const ToolErrors&) = delete;
    ToolErrors& operator=(const ToolErrors&) = delete;

    void Add() { ++count_; }
    int Count() const { return count_; }

private:
    std::string program_;
    int count_ = 0;
    engine::ScopedConnection sink_;
};

} // namespace command_line
