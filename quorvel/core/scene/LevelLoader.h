#pragma once
// LevelLoader: the component of "LevelLoaderScene". Before its first frame it hands control to the
// level flow (LevelManager::Initialize), which asks it to load the chosen level and, one second
// later, to remove its own scene and raise LoadSceneFinish.
//
// Its routines stop when its scene goes. A level load still pending then is reported as an error
// naming the scene, since its callback (and with it LevelLoaded) will never come.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/SceneSystem.h"
#include "quorvel/core/scene/SceneReference.h"

namespace Quorvel::Managers {
class LevelManager;
}

namespace Quorvel::Managers::Scene {

class LevelLoader : public engine::Component {
    ENGINE_OBJECT(LevelLoader, engine::Component, "Quorvel.Managers.Scene.LevelLoader")

public:
    static void Bind(engine::TypeBuilder<LevelLoader>& type);

    // Authored: the level data.
    engine::Ref<LevelManager> levelManager;

    void Start() override;
    void OnDisable() override;

    // Loads the scene at the reference's path asynchronously, then calls `callback` (if any) in the
    // first frame in which the load reports done. A load that fails calls `failed` with the error
    // instead, or without it logs the error naming the scene; `callback` is not called then.
    void LoadLevel(const Utility::SceneReference& levelScene, engine::LoadSceneMode mode, std::function<void()> callback,
                   std::function<void(const std::string& error)> failed = {});
    // One second of game time from now: asks "LevelLoaderScene" to go and raises LoadSceneFinish.
    void UnloadLevel();

private:
    engine::Routine LoadLevelRoutine(std::string path, engine::LoadSceneMode mode, std::function<void()> callback,
                                     std::function<void(const std::string&)> failed);
    engine::Routine UnloadLevelRoutine();

    std::string pendingLoad;  // the path of a load whose callback has not run yet
};

} // namespace Quorvel::Managers::Scene
