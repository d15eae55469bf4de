#pragma once
// SceneSystem: the app's scene management. A build list maps scene names to file paths; scenes load
// by name or path, replacing every loaded scene (Single) or beside them (Additive). A load or unload
// asked for in one frame happens at the start of the next (the SceneLoads step); the asynchronous
// forms hand back an AsyncOperation that is done from then on. SceneManager is its static face.
//
// Look-ups (count, index, name, path) see loaded scenes only: a scene whose unload was asked for is
// passed over at once, so an unload and reload of one path finds only the new scene.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/runtime/App.h"
#include "engine/scene/AsyncOperation.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneSystem : public AppSubsystem {
public:
    explicit SceneSystem(App& app);
    ~SceneSystem() override;

    // The scene paths of the build; each scene's name is its file name without the extension.
    // Read from "build.json" ({"scenes": ["scenes/Main.scene", ...]}) on first use unless set.
    // Throws LoadError for a bad path or two scenes of one name.
    void SetBuildList(std::vector<std::string> paths);
    const std::vector<std::string>& BuildList();
    // The build path of a scene name or path; throws LoadError when the build has no such scene.
    std::string BuildPath(std::string_view nameOrPath);

    // Loads at the start of the next frame; a failure is logged then.
    void LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperation LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads now and returns the scene, its objects notified; throws LoadError, leaving the scenes as they were.
    Scene& LoadSceneNow(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads at the start of the next frame; the scene drops out of the look-ups at once.
    AsyncOperation UnloadSceneAsync(std::string_view nameOrPath);
    AsyncOperation UnloadSceneAsync(Scene& scene);
    // Unloads now: its objects are destroyed with their notifications and their routines stop.
    // Throws std::invalid_argument when no loaded scene has that name or path.
    void UnloadScene(std::string_view nameOrPath);
    void UnloadScene(Scene& scene);

    int SceneCount() const;
    // The loaded scene at `index` in load order; throws std::out_of_range.
    Scene& GetSceneAt(int index) const;
    // The first loaded scene of that name or path, or none.
    Scene* GetSceneByName(std::string_view name) const;
    Scene* GetSceneByPath(std::string_view path) const;
    Scene& GetActiveScene();
    void SetActiveScene(Scene& scene);
    // Moves a root object and its descendants into `scene`.
    void MoveObjectToScene(SceneObject& root, Scene& scene);

private:
    struct Request {
        bool load;
        std::string path;
        LoadSceneMode mode;
        int handle;  // unloads: the scene
        AsyncOperation operation;
    };

    void RunRequests();
    void Run(Request& request);
    std::vector<Scene*> Loaded() const;
    AsyncOperation Failed(const std::string& error, const std::string& file);

    App& app_;
    ScopedConnection hook_;
    std::deque<Request> requests_;
    std::vector<std::string> buildList_;
    bool buildListRead_ = false;
};

} // namespace engine
