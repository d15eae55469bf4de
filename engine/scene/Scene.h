#pragma once
// Scene: a set of scene objects loaded together. It owns its objects; the world owns its scenes.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class World;

class Scene {
public:
    Scene(World& world, std::string name, std::string path, int handle);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }
    // Unique for the run; a reloaded scene gets a new one.
    int Handle() const { return handle_; }
    World& GetWorld() const { return world_; }

    // Root objects in order.
    const std::vector<SceneObject*>& RootObjects() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.size(); }

private:
    friend class SceneObject;
    friend class Transform;
    friend class World;

    void Adopt(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Release(SceneObject& object);
    void AddRoot(SceneObject& object, int index = -1);
    void RemoveRoot(SceneObject& object);

    World& world_;
    std::string name_;
    std::string path_;
    int handle_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
};

} // namespace engine
