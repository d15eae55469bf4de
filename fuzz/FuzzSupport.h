#pragma once
// Shared by the fuzz targets: one App with every framework and gameplay type registered and a quiet
// log; the check that whatever an input loads saves as text that loads again and saves the same; and
// playing what loaded for a few frames, after which the world must be as it was.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "game/gameplay/GameplayTypes.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/services/analytics/AnalyticsSdk.h"

namespace fuzzing {

// Made on first use and never destroyed: at exit the asset store it would free may be gone already.
inline engine::App& TheApp() {
    static engine::App* app = [] {
        engine::Log::SetConsoleEnabled(false);
        // What an input's objects store stays in this process: nothing reaches the user's data folder.
        engine::Prefs::Open(std::string(engine::PrefsStore::kInMemory));
        char folder[] = "/tmp/fuzz-analytics-XXXXXX";
        if (mkdtemp(folder)) Quorvel::Sdk::AnalyticsSdk::UseFolder(folder);
        auto* made = new engine::App();
        Quorvel::RegisterFrameworkTypes();
        RegisterGameplayTypes();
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
// input. An input that loads must save as text that loads again to the same thing. Returns whether
// the input loaded.
template <class Save>
bool CheckRoundTrip(const std::uint8_t* data, std::size_t size, Save save) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string once;
    try {
        once = save(text);
    } catch (const engine::LoadError&) {
        return false;
    }
    std::string twice;
    try {
        twice = save(once);
    } catch (const engine::LoadError& error) {
        Fail("what was saved does not load again", once, error.what());
    }
    if (twice != once) Fail("what was saved loads as something else", once, twice);
    return true;
}

// Scene objects and components alive now outside templates: the templates the store loaded keep
// their objects for as long as the store keeps them.
inline std::size_t LiveSceneObjects() {
    std::size_t live = 0;
    for (const engine::detail::ObjectSlot& slot : engine::detail::objectSlots) {
        const engine::SceneObject* object = dynamic_cast<const engine::SceneObject*>(slot.object);
        if (const auto* component = dynamic_cast<const engine::Component*>(slot.object))
            object = &component->GetSceneObject();
        if (object && !object->GetScene().IsTemplate()) ++live;
    }
    return live;
}

// Runs frames of 1/60 s, as the game plays what was loaded.
inline void PlayFrames(int frames) {
    for (int i = 0; i < frames; ++i) TheApp().Frame(1.0 / 60.0);
}

// Takes every scene away, and what its objects asked to load after them, then checks that no scene
// object or component outlived them: `before` is LiveSceneObjects() from before the input came in.
inline void CheckWorldCleared(std::size_t before, std::string_view text) {
    engine::World& world = TheApp().GetWorld();
    // A loaded object may have asked for another scene, which comes in at the next frame.
    for (int round = 0; round < 4 && !world.Scenes().empty(); ++round) {
        while (!world.Scenes().empty()) world.DestroyScene(*world.Scenes().back());
        PlayFrames(1);
    }
    world.RunDeferredDestruction();
    const std::size_t after = LiveSceneObjects();
    if (after != before)
        Fail("objects outlived their scene", text,
             std::to_string(after) + " scene objects and components alive, " + std::to_string(before) + " before");
}

} // namespace fuzzing
