#pragma once
// Checks for the flags of the game's executables and tools that say what was expected in the flag's
// own terms, read from the text before it becomes a number: "--length: expected a number from 0.1 to
// 100000, got 'nan'", rather than a field's name or the float range in 309 digits.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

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

} // namespace command_line
