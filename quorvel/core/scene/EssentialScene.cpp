/*
 * Starts an additive scene load and returns at once, leaving a per-frame hook to watch for the
 * result. Success ends the watch silently; failure goes both to the log, with the technical error,
 * and to a notice for the player.
 */
#include "quorvel/core/scene/EssentialScene.h"

#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/scene/SceneManager.h"
#include "quorvel/ui/widgets/ScreenNotice.h"

namespace Quorvel::Managers::Scene {

void LoadEssentialScene(std::string_view name) {
    const engine::AsyncOperation load = engine::SceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Additive);
    // Watched in the step after the one that loads scenes, until the load is done; the watch holds its
    // own connection and lets go of it then.
    auto watch = std::make_shared<engine::ScopedConnection>();
    *watch = engine::App::Current().AddHook(
        engine::FramePhase::SceneLoads,
        [load, watch, scene = std::string(name)] {
            if (!load.IsDone()) return;
            // Let go before the outcome is looked at, so success ends the watch too and a failure
            // is reported once.
            watch->Disconnect();
            if (!load.HasError()) return;
            // A load that names no file falls back to the scene: for "LevelLoaderScene" with an
            // empty FailedFile, both messages give "LevelLoaderScene" as what is missing.
            const std::string file = load.FailedFile().empty() ? scene : load.FailedFile();
            engine::Log::Error(fmt::format("The game's installation is damaged: {} is missing or damaged, so \"{}\" "
                                           "cannot be loaded and the game cannot go on; reinstall the game ({})",
                                           file, scene, load.Error()));
            UI::ShowScreenNotice("The game cannot start",
                                 fmt::format("Its installation is damaged: {} is missing or damaged. Reinstalling the "
                                             "game repairs it.",
                                             file));
        },
        1);
}

} // namespace Quorvel::Managers::Scene
