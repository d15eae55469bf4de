/*
 * Resolves scene names against the build list and loads or unloads scenes, either at once or
 * through a queue. The asynchronous calls add a request and return an operation; the frame hook
 * later runs the queue, does the work and completes that operation. The immediate calls do the
 * same work before returning and report failure by throwing instead. A scene marked as unloading
 * drops out of the lookups here straight away, even while the world still holds it.
 */
#include "engine/scene/SceneSystem.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Json.h"
#include "engine/scene/Serializer.h"

namespace engine {
namespace {
constexpr const char* kBuildListFile = "build.json";
} // namespace

SceneSystem::SceneSystem(App& app) : app_(app) {
    // The hook captures `this`, so the destructor has to disconnect it before the system goes.
    hook_ = app_.AddHook(FramePhase::SceneLoads, [this] { RunRequests(); });
}

SceneSystem::~SceneSystem() { hook_.Disconnect(); }

void SceneSystem::SetBuildList(std::vector<std::string> paths) {
    // Checked into a local list, so a bad entry throws with the previous list still in force.
    std::vector<std::string> checked;
    for (const std::string& path : paths) {
        std::string canonical = CheckAssetPath(path);
        // BuildPath finds scenes by bare name, so names must be unique: "a/Level1.scene" and
        // "b/Level1.scene" clash as "Level1". Listing one path twice is refused for the same
        // reason.
        for (const std::string& earlier : checked)
            if (AssetName(earlier) == AssetName(canonical))
                throw LoadError(fmt::format("Build list: '{}' and '{}' are both named '{}'", earlier, canonical,
                                            AssetName(canonical)));
        checked.push_back(std::move(canonical));
    }
    buildList_ = std::move(checked);
    buildListRead_ = true;
}

const std::vector<std::string>& SceneSystem::BuildList() {
    // The file is read at most once with success. If reading throws, the flag stays false and the
    // next call tries again. A missing file counts as an empty list.
    if (buildListRead_) return buildList_;
    std::vector<std::string> paths;
    if (AssetExists(kBuildListFile)) {
        const Json document = ParseJson(ReadAssetText(kBuildListFile), kBuildListFile);
        if (!document.is_object() || !document.contains("scenes") || !document["scenes"].is_array())
            throw LoadError(fmt::format("{}: expected {{\"scenes\": [\"path\", ...]}}", kBuildListFile));
        for (std::size_t i = 0; i < document["scenes"].size(); ++i) {
            const Json& path = document["scenes"][i];
            if (!path.is_string())
                throw LoadError(fmt::format("{}: scenes[{}]: expected a scene path, got {}", kBuildListFile, i,
                                            DescribeJson(path)));
            paths.push_back(path.get<std::string>());
        }
    }
    SetBuildList(std::move(paths));
    return buildList_;
}

// Tries an exact path, then a bare name, then the canonical form of the path. The result is the
// entry as listed, so later steps work with a checked path.
std::string SceneSystem::BuildPath(std::string_view nameOrPath) {
    const std::vector<std::string>& paths = BuildList();
    for (const std::string& path : paths)
        if (path == nameOrPath) return path;
    for (const std::string& path : paths)
        if (AssetName(path) == nameOrPath) return path;
    // Only text that looks like a path is worth normalizing: "scenes//Level1.scene" becomes
    // "scenes/Level1.scene" and can match. An unknown plain name goes directly to the error below.
    if (nameOrPath.find('/') != std::string_view::npos || nameOrPath.find('.') != std::string_view::npos) {
        const std::string canonical = CheckAssetPath(nameOrPath);
        for (const std::string& path : paths)
            if (path == canonical) return path;
    }
    throw LoadError(fmt::format("Scene '{}' is not in the build list ({})", nameOrPath, kBuildListFile));
}

// Returns an operation that is already done, so a routine awaiting it continues without
// suspending. The error is logged as well, for callers that drop the operation.
AsyncOperation SceneSystem::Failed(const std::string& error, const std::string& file) {
    Log::Error(error);
    AsyncOperation operation;
    operation.Complete(error, file);
    return operation;
}

// Only queues the load; the scene is not there yet on return. The operation is dropped, so a
// failure shows up in the log alone.
void SceneSystem::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) { LoadSceneAsync(nameOrPath, mode); }

AsyncOperation SceneSystem::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode) {
    std::string path;
    try {
        path = BuildPath(nameOrPath);
    } catch (const LoadError& error) {
        // With no other file named, the build list is blamed, since the lookup failed there.
        return Failed(error.what(), error.BrokenFile().empty() ? kBuildListFile : error.BrokenFile());
    }
    AsyncOperation operation = AsyncOperation::Pending();
    // The queued copy shares its state with the one returned, so completing it in Run is what the
    // caller sees. The handle 0 is a filler that loads do not read.
    requests_.push_back({true, std::move(path), mode, 0, operation});
    // A scene load is how a game moves on from a level (or a menu): what it stored on the way reaches
    // the device's storage now, in a frame that waits for a load anyway, rather than at some later set.
    Prefs::Sync();
    return operation;
}

Scene& SceneSystem::LoadSceneNow(std::string_view nameOrPath, LoadSceneMode mode) {
    const std::string path = BuildPath(nameOrPath);
    // Parsed before the scene is created, so a missing or malformed file leaves the world
    // unchanged.
    const Json document = ParseJson(ReadAssetText(path), path);
    World& world = app_.GetWorld();
    Scene& scene = world.CreateScene(AssetName(path), path);
    BuiltObjects built;
    try {
        built = BuildScene(document, scene, path);
    } catch (...) {
        // Removes the half-built scene. The other scenes are untouched at this point, so a failed
        // Single load leaves the game where it was.
        world.DestroyScene(scene);
        throw;
    }
    if (mode == LoadSceneMode::Single) {
        // Every other scene goes, those already on their way out too.
        std::vector<int> others;
        // Handles are collected first because unloading changes the list being walked. Each is
        // looked up again before use, in case its scene went away along with an earlier one.
        for (const auto& other : world.Scenes())
            if (other.get() != &scene) others.push_back(other->Handle());
        for (int handle : others)
            if (Scene* other = world.FindScene(handle)) UnloadScene(*other);
        world.SetActiveScene(scene);
    }
    // Every reference is in place; the objects hear of their creation now, in hierarchy order.
    const std::vector<Ref<SceneObject>> roots(built.roots.begin(), built.roots.end());
    // Releasing one root can run code that destroys another, so the roots are held as Refs and
    // those already gone are skipped.
    for (const Ref<SceneObject>& root : roots)
        if (SceneObject* object = root.Get()) object->Release();
    return scene;
}

AsyncOperation SceneSystem::UnloadSceneAsync(std::string_view nameOrPath) {
    // A path match wins over a name match. Both searches pass over scenes being unloaded, so a
    // second request by name reports that no such scene is loaded.
    Scene* scene = GetSceneByPath(nameOrPath);
    if (!scene) scene = GetSceneByName(nameOrPath);
    if (!scene)
        return Failed(fmt::format("Cannot unload scene '{}': no loaded scene has that name or path", nameOrPath), {});
    return UnloadSceneAsync(*scene);
}

AsyncOperation SceneSystem::UnloadSceneAsync(Scene& scene) {
    if (scene.IsUnloading())
        return Failed(fmt::format("Cannot unload scene '{}': it is being unloaded already", scene.Name()), {});
    // Set now rather than when the request runs, so lookups and counts stop including the scene at
    // once and a second unload is refused.
    scene.unloading_ = true;
    AsyncOperation operation = AsyncOperation::Pending();
    // Stores the handle, not a pointer: the scene may be destroyed before the request runs, and a
    // reloaded scene has a different handle.
    requests_.push_back({false, scene.Path(), LoadSceneMode::Additive, scene.Handle(), operation});
    return operation;
}

void SceneSystem::UnloadScene(std::string_view nameOrPath) {
    Scene* scene = GetSceneByPath(nameOrPath);
    if (!scene) scene = GetSceneByName(nameOrPath);
    if (!scene)
        throw std::invalid_argument(
            fmt::format("Cannot unload scene '{}': no loaded scene has that name or path", nameOrPath));
    UnloadScene(*scene);
}

void SceneSystem::UnloadScene(Scene& scene) {
    // Marked first, so code that runs during the destruction no longer finds the scene through the
    // lookups here.
    scene.unloading_ = true;
    app_.GetWorld().DestroyScene(scene);
}

void SceneSystem::RunRequests() {
    // Most frames ask for nothing: a list of their own (which allocates even empty) only when needed.
    if (requests_.empty()) return;
    // Requests made while these run (a loaded object's Awake asking for the next scene) wait a frame.
    std::deque<Request> due;
    // Leaves `requests_` empty to collect new ones. With three requests due, one added while the
    // second runs stays out of this pass, and the three still run in order.
    due.swap(requests_);
    for (Request& request : due) Run(request);
}

void SceneSystem::Run(Request& request) {
    if (!request.load) {
        // A scene unloaded in the meantime needs nothing more.
        if (Scene* scene = app_.GetWorld().FindScene(request.handle)) app_.GetWorld().DestroyScene(*scene);
        // Completes without error even if the scene was already gone, since the wanted result
        // holds either way.
        request.operation.Complete();
        return;
    }
    // Exceptions end here as a failed operation, so one bad scene does not stop the requests after
    // it. LoadError also yields a file at fault, by default the scene's own; for other exceptions
    // the file stays empty.
    try {
        LoadSceneNow(request.path, request.mode);
        request.operation.Complete();
    } catch (const LoadError& error) {
        const std::string message = fmt::format("Loading scene '{}' failed: {}", request.path, error.what());
        Log::Error(message);
        request.operation.Complete(message, error.BrokenFile().empty() ? request.path : error.BrokenFile());
    } catch (const std::exception& error) {
        const std::string message = fmt::format("Loading scene '{}' failed: {}", request.path, error.what());
        Log::Error(message);
        request.operation.Complete(message);
    }
}

// Built afresh on each call, in the world's order without the scenes being unloaded. SceneCount
// and GetSceneAt both rest on it, so indices shift once an unload is requested: of three scenes,
// unloading the first leaves valid indices 0 and 1.
std::vector<Scene*> SceneSystem::Loaded() const {
    std::vector<Scene*> out;
    for (const auto& scene : app_.GetWorld().Scenes())
        if (!scene->IsUnloading()) out.push_back(scene.get());
    return out;
}

int SceneSystem::SceneCount() const { return static_cast<int>(Loaded().size()); }

Scene& SceneSystem::GetSceneAt(int index) const {
    const std::vector<Scene*> scenes = Loaded();
    if (index < 0 || static_cast<std::size_t>(index) >= scenes.size())
        throw std::out_of_range(fmt::format("Scene index {} out of range ({} loaded)", index, scenes.size()));
    return *scenes[static_cast<std::size_t>(index)];
}

// Several loaded scenes can share a name, for instance one loaded additively twice; the first in
// the world's order is returned.
Scene* SceneSystem::GetSceneByName(std::string_view name) const {
    for (Scene* scene : Loaded())
        if (scene->Name() == name) return scene;
    return nullptr;
}

Scene* SceneSystem::GetSceneByPath(std::string_view path) const {
    // Scenes without a path are skipped, so an empty argument does not match them.
    for (Scene* scene : Loaded())
        if (!scene->Path().empty() && scene->Path() == path) return scene;
    return nullptr;
}

Scene& SceneSystem::GetActiveScene() { return app_.GetWorld().GetActiveScene(); }

void SceneSystem::SetActiveScene(Scene& scene) { app_.GetWorld().SetActiveScene(scene); }

void SceneSystem::MoveObjectToScene(SceneObject& root, Scene& scene) { app_.GetWorld().MoveObjectToScene(root, scene); }

} // namespace engine
