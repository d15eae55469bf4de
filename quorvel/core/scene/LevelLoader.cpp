/*
 * Carries out scene work for the level flow as routines on this component. Start passes control to
 * the level manager, which calls back into LoadLevel and UnloadLevel. The load routine and
 * OnDisable share pendingLoad: it is non-empty exactly while a load is awaited, which is how
 * OnDisable tells an interrupted load from a finished one.
 */
#include "quorvel/core/scene/LevelLoader.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/level/LevelManager.h"

namespace Quorvel::Managers::Scene {

void LevelLoader::Bind(engine::TypeBuilder<LevelLoader>& type) { type.Field("levelManager", &LevelLoader::levelManager); }

void LevelLoader::Start() { levelManager->Initialize(); }

void LevelLoader::OnDisable() {
    if (pendingLoad.empty()) return;
    // The game is closing: a level still on its way was never going to be played.
    if (engine::World::Current().IsQuitting()) {
        pendingLoad.clear();
        return;
    }
    engine::Log::Error("LevelLoader: \"LevelLoaderScene\" went before the level scene '" + pendingLoad +
                       "' had loaded; that level is not started");
    pendingLoad.clear();
}

void LevelLoader::LoadLevel(const Utility::SceneReference& levelScene, engine::LoadSceneMode mode,
                            std::function<void()> callback, std::function<void(const std::string&)> failed) {
    StartRoutine(LoadLevelRoutine(levelScene.ScenePath(), mode, std::move(callback), std::move(failed)));
}

void LevelLoader::UnloadLevel() { StartRoutine(UnloadLevelRoutine()); }

engine::Routine LevelLoader::LoadLevelRoutine(std::string path, engine::LoadSceneMode mode,
                                              std::function<void()> callback,
                                              std::function<void(const std::string&)> failed) {
    pendingLoad = path;
    // A load that is already done skips the loop and reports in the same step; otherwise it is
    // polled once a frame.
    const engine::AsyncOperation load = engine::SceneManager::LoadSceneAsync(path, mode);
    while (!load.IsDone()) co_await engine::NextFrame{};
    // Cleared before either callback runs, so one that takes this component down is not reported
    // as an interrupted load.
    pendingLoad.clear();
    if (load.HasError()) {
        if (failed)
            failed(load.Error());
        else
            engine::Log::Error("LevelLoader: the level scene '" + path + "' did not load; that level is not started");
        co_return;
    }
    if (callback) callback();
}

engine::Routine LevelLoader::UnloadLevelRoutine() {
    co_await engine::WaitForSeconds{1.0f};
    engine::SceneManager::UnloadSceneAsync("LevelLoaderScene");
    // Raised straight after the request, without awaiting the unload: this routine stops when its
    // scene goes, so a wait here could keep the event from being raised.
    Events::EventRunner::LoadSceneFinish();
}

} // namespace Quorvel::Managers::Scene
