#pragma once
// Shared by the fuzz targets: one App with every framework type registered and a quiet log, and the
// check that whatever an input loads saves as text that loads again and saves the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "quorvel/core/registry/FrameworkTypes.h"

namespace fuzzing {

// Made on first use and never destroyed: at exit the asset store it would free may be gone already.
inline engine::App& TheApp() {
    static engine::App* app = [] {
        engine::Log::SetConsoleEnabled(false);
        auto* made = new engine::App();
        Quorvel::RegisterFrameworkTypes();
        return made;
    }();
    return *app;
}

[[noreturn]] inline void Fail(std::string_view what, std::string_view text, std::string_view detail) {
    std::fprintf(stderr, "%.*s\n--- saved text ---\n%.*s\n--- detail ---\n%.*s\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(text.size()), text.data(), static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// `save` reads a file's text and returns what the loaded objects save as, throwing LoadError for bad
// input. An input that loads must save as text that loads again to the same thing.
template <class Save>
int CheckRoundTrip(const std::uint8_t* data, std::size_t size, Save save) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string once;
    try {
        once = save(text);
    } catch (const engine::LoadError&) {
        return 0;
    }
    std::string twice;
    try {
        twice = save(once);
    } catch (const engine::LoadError& error) {
        Fail("what was saved does not load again", once, error.what());
    }
    if (twice != once) Fail("what was saved loads as something else", once, twice);
    return 0;
}

} // namespace fuzzing
