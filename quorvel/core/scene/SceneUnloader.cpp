/*
 * Clears away leftover scenes and then hands over to the registry, all in one coroutine. It waits
 * for each unload, and for the manager scene's load, before the next step.
 */
#include "quorvel/core/scene/SceneUnloader.h"

#include "engine/scene/SceneManager.h"
#include "quorvel/core/registry/MainManager.h"

namespace Quorvel::Managers::Scene {

void SceneUnloader::Start() { StartRoutine(UnloadScenes()); }

engine::Routine SceneUnloader::UnloadScenes() {
    bool managerSceneExist = false;
    int cursor = 0;
    // The count is read again on each pass because unloading shrinks it. With EmptyScene, A,
    // ManagerScene, the cursor stays at 1 while A goes, then finds ManagerScene at 1 and ends at
    // 2.
    while (cursor < engine::SceneManager::SceneCount()) {
        engine::Scene& scene = engine::SceneManager::GetSceneAt(cursor);
        if (scene.Name() == "EmptyScene") {
            ++cursor;
        } else if (scene.Name() == "ManagerScene") {
            ++cursor;
            managerSceneExist = true;
        } else {
            // The scenes after it move up into its place, so the cursor stays.
            const engine::AsyncOperation unload = engine::SceneManager::UnloadSceneAsync(scene);
            while (!unload.IsDone()) co_await engine::NextFrame{};
        }
    }
    if (!managerSceneExist) {
        const engine::AsyncOperation load =
            engine::SceneManager::LoadSceneAsync("ManagerScene", engine::LoadSceneMode::Additive);
        while (!load.IsDone()) co_await engine::NextFrame{};
    }
    MainManager::Instance()->Initialize();
    engine::SceneManager::UnloadSceneAsync("EmptyScene");
}

} // namespace Quorvel::Managers::Scene
