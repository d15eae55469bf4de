#pragma once
// SceneObject: an entity of the scene graph with a name, tag, layer, active flag, a Transform and
// components. A scene owns its objects; an object owns its components.
//
// The transform is made with the object and is a Transform or a type derived from it (a UI object's
// carries a rectangle as well); the kind is chosen at creation, by CreateWith in code, or in a file by
// "transform": {"type": "Qualified.Name", ...}. Clones take their original's kind.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Component;
class Transform;
class Scene;
class World;

class SceneObject final : public Object {
    ENGINE_OBJECT(SceneObject, Object, "Engine.SceneObject")

public:
    // A new active root object in `scene`, or in the world's active scene when none is given.
    static SceneObject* Create(std::string name = "SceneObject", Scene* scene = nullptr);
    // A new active object under `parent` (local placement at the origin).
    static SceneObject* Create(std::string name, Transform& parent);
    // A new active object whose transform is a `transformType`: under `parent`, else a root of the
    // active scene. A type that is not a concrete Transform throws std::invalid_argument.
    static SceneObject* CreateWith(const TypeInfo& transformType, std::string name, Transform* parent = nullptr);
    template <class T>
    static SceneObject* CreateWith(std::string name, Transform* parent = nullptr) {
        return CreateWith(T::StaticType(), std::move(name), parent);
    }
    ~SceneObject() override;
    // A new root of `scene` that gets no notifications until Release: loaders and clones build a whole
    // tree this way so that every reference is in place before the first Awake. The transform is a
    // `transformType` (a plain Transform when none).
    static SceneObject* CreateHeld(std::string name, Scene& scene, const TypeInfo* transformType = nullptr);
    // Ends the hold of CreateHeld and delivers the notifications that are due, parents first.
    void Release();

    Transform& GetTransform() const { return *transform_; }
    Scene& GetScene() const { return *scene_; }

    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Layers are 0..31; anything else throws std::invalid_argument.
    int GetLayer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // True once Destroy was asked for or destruction has begun.
    bool IsDestroying() const { return destroyQueued_ || destroying_; }

    // Saved, loaded and cloned through these, so a write by name runs the setters.
    static void Bind(TypeBuilder<SceneObject>& type);

    // Components --------------------------------------------------------------------------
    // Adds a T, first adding the components T requires that the object lacks.
    template <class T>
    T* AddComponent();
    // Adds a component of a registered type; throws std::invalid_argument for abstract or non-component types.
    Component* AddComponent(const TypeInfo& type);

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // The first component of this object that is a T, in the order added.
    template <class T>
    T* GetComponent() const;
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Own object first, then children depth-first; objects that are not active in the hierarchy are
    // skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Own object first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const;

private:
    friend class Transform;
    friend class Component;
    friend class World;
    friend class Scene;

    SceneObject(std::string name, Scene& scene, const TypeInfo* transformType);
    Component* Attach(std::unique_ptr<Component> component);
    template <class F>
    bool VisitDepthFirst(F&& visit, bool includeInactive) const;  // stops when visit returns true
    // Recomputes activity for this object and its descendants and delivers the notifications.
    void RefreshActivation();
    void QueueDestroy() override;
    void DestroyNow() override;

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::size_t sceneIndex_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool destroyQueued_ = false;
    bool held_ = false;  // being built (clone or load): no notifications until released
};

} // namespace engine

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

template <class T>
T* SceneObject::AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& component : components_)
        if (T* found = ObjectCast<T>(component.get())) return found;
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& component : components_)
        if (T* found = ObjectCast<T>(component.get())) out.push_back(found);
}

template <class F>
bool SceneObject::VisitDepthFirst(F&& visit, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return false;
    if (visit(*this)) return true;
    const Transform& transform = *transform_;
    for (int i = 0; i < transform.ChildCount(); ++i)
        if (transform.GetChild(i).GetSceneObject().VisitDepthFirst(visit, includeInactive)) return true;
    return false;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitDepthFirst([&](const SceneObject& object) { return (found = object.GetComponent<T>()) != nullptr; },
                    includeInactive);
    return found;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    VisitDepthFirst(
        [&](const SceneObject& object) {
            object.GetComponents(out);
            return false;
        },
        includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* at = transform_; at; at = at->GetParent()) {
        const SceneObject& object = at->GetSceneObject();
        if (!includeInactive && !object.activeInHierarchy_) continue;
        if (T* found = object.GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInParent(std::vector<T*>& out, bool includeInactive) const {
    for (const Transform* at = transform_; at; at = at->GetParent()) {
        const SceneObject& object = at->GetSceneObject();
        if (includeInactive || object.activeInHierarchy_) object.GetComponents(out);
    }
}

} // namespace engine
