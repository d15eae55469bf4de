/*
 * Forwards static calls to the SceneSystem of the current app. The system is looked up again on
 * every call and nothing is kept here, so the calls follow whichever app is current.
 */
#pragma once
// SceneManager: scene management of the running app as static calls (see SceneSystem).

#include "engine/scene/SceneSystem.h"

namespace engine {

class SceneManager {
public:
    static SceneSystem& System() { return App::Current().Subsystem<SceneSystem>(); }

    static void SetBuildList(std::vector<std::string> paths) { System().SetBuildList(std::move(paths)); }
    static void LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single) {
        System().LoadScene(nameOrPath, mode);
    }
    // A name that is not in the build list comes back as an operation already completed with the
    // error, not as an exception.
    static AsyncOperation LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single) {
        return System().LoadSceneAsync(nameOrPath, mode);
    }
    static AsyncOperation UnloadSceneAsync(std::string_view nameOrPath) {
        return System().UnloadSceneAsync(nameOrPath);
    }
    static AsyncOperation UnloadSceneAsync(Scene& scene) { return System().UnloadSceneAsync(scene); }
    // These two destroy the scene before they return, so a reference or pointer to it must not be
    // used afterwards.
    static void UnloadScene(std::string_view nameOrPath) { System().UnloadScene(nameOrPath); }
    static void UnloadScene(Scene& scene) { System().UnloadScene(scene); }

    static int SceneCount() { return System().SceneCount(); }
    // Throws for a bad index, where the look-ups by name and path return null.
    static Scene& GetSceneAt(int index) { return System().GetSceneAt(index); }
    static Scene* GetSceneByName(std::string_view name) { return System().GetSceneByName(name); }
    static Scene* GetSceneByPath(std::string_view path) { return System().GetSceneByPath(path); }
    static Scene& GetActiveScene() { return System().GetActiveScene(); }
    static void SetActiveScene(Scene& scene) { System().SetActiveScene(scene); }
    static void MoveObjectToScene(SceneObject& root, Scene& scene) { System().MoveObjectToScene(root, scene); }
};

} // namespace engine
