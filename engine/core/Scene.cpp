/*
 * Stores a scene's objects in an owning array in which each object knows its own position, so
 * taking one out needs no search, and lists the roots separately as non-owning pointers in order.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(World& world, std::string name, std::string path, int handle)
    : world_(world), name_(std::move(name)), path_(std::move(path)), handle_(handle) {}

Scene::~Scene() = default;

void Scene::Adopt(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    object->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
}

// The last object fills the gap and takes over its index: releasing index 1 of 4 moves the object
// at 3 to 1, so objects_ keeps no order.
std::unique_ptr<SceneObject> Scene::Release(SceneObject& object) {
    const std::size_t index = object.sceneIndex_;
    std::unique_ptr<SceneObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
    return owned;
}

void Scene::AddRoot(SceneObject& object, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= roots_.size())
        roots_.push_back(&object);
    else
        roots_.insert(roots_.begin() + index, &object);
}

void Scene::RemoveRoot(SceneObject& object) {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    if (it != roots_.end()) roots_.erase(it);
}

} // namespace engine
