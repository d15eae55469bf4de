#pragma once
// Scene: a set of scene objects loaded together. It owns its objects; the world owns its scenes.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class World;

// An object tree a scene file placed from a template, so saving can write the placement back.
struct TemplateInstance {
    Ref<SceneObject> root;
    std::string path;
};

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

    // An unload has been asked for: scene look-ups pass over this scene from now on.
    bool IsUnloading() const { return unloading_; }
    // The hidden scene that holds a template's objects; it is not one of the world's scenes.
    bool IsTemplate() const { return template_; }
    // Template placements made by loading, in file order; objects cloned in code are not listed.
    std::vector<TemplateInstance>& TemplateInstances() { return instances_; }
    const std::vector<TemplateInstance>& TemplateInstances() const { return instances_; }

private:
    friend class SceneObject;
    friend class Transform;
    friend class World;
    friend class SceneSystem;
    friend class Template;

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
    std::vector<TemplateInstance> instances_;
    bool unloading_ = false;
    bool template_ = false;
};

} // namespace engine
