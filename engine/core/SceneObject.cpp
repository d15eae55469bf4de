/*
 * Builds, activates and destroys the objects of the scene graph, using weak references where a
 * callback may delete what is being worked on. Creation makes a held object owned by its scene,
 * links it to a parent if one is given, and then releases it. RefreshActivation derives the cached
 * activity flag from the object's own state and its parent's flag, notifies components on a change
 * and goes on to the children. Destruction notifies the whole subtree before it unlinks and frees
 * anything.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/World.h"

namespace engine {

void SceneObject::Bind(TypeBuilder<SceneObject>& type) {
    type.Property("name", &Object::GetName, &Object::SetName)
        .Property("tag", &SceneObject::GetTag, &SceneObject::SetTag, std::string("Untagged"))
        .Property("layer", &SceneObject::GetLayer, &SceneObject::SetLayer, 0)
        .Property("active", &SceneObject::ActiveSelf, &SceneObject::SetActive, true);
}

namespace {

std::unique_ptr<Transform> MakeTransform(const TypeInfo* type) {
    if (!type) return std::make_unique<Transform>();
    if (!type->IsA(Transform::StaticType()) || !type->CanCreate())
        throw std::invalid_argument("'" + type->Name() + "' is not a transform type that can be made");
    // The IsA check above is what makes this static_cast valid.
    return std::unique_ptr<Transform>(static_cast<Transform*>(type->Create().release()));
}

} // namespace

SceneObject::SceneObject(std::string name, Scene& scene, const TypeInfo* transformType) : scene_(&scene) {
    Object::SetName(std::move(name));
    std::unique_ptr<Transform> transform = MakeTransform(transformType);
    transform->object_ = this;
    // Already marked awake, so RefreshActivation never calls Awake on the transform. Being pushed
    // first, it is also the component at index 0.
    transform->awake_ = true;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::CreateHeld(std::string name, Scene& scene, const TypeInfo* transformType) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene, transformType));
    SceneObject* object = owned.get();
    object->held_ = true;
    scene.Adopt(std::move(owned));
    scene.AddRoot(*object);
    return object;
}

void SceneObject::Release() {
    // Must be cleared before the refresh, since a held object always computes as inactive.
    held_ = false;
    RefreshActivation();
}

SceneObject* SceneObject::Create(std::string name, Scene* scene) {
    SceneObject* object = CreateHeld(std::move(name), scene ? *scene : World::Current().GetActiveScene());
    object->Release();
    return object;
}

SceneObject* SceneObject::Create(std::string name, Transform& parent) {
    SceneObject* object = CreateHeld(std::move(name), parent.GetSceneObject().GetScene());
    // Parented while still held, so Awake sees the final parent; under an inactive parent the
    // object stays inactive and no Awake runs yet.
    object->transform_->SetParent(&parent, false);
    object->Release();
    return object;
}

SceneObject* SceneObject::CreateWith(const TypeInfo& transformType, std::string name, Transform* parent) {
    Scene& scene = parent ? parent->GetSceneObject().GetScene() : World::Current().GetActiveScene();
    SceneObject* object = CreateHeld(std::move(name), scene, &transformType);
    if (parent) object->transform_->SetParent(parent, false);
    object->Release();
    return object;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::invalid_argument("A layer must be in 0..31, got " + std::to_string(layer));
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivation();
}

// Only a change of the computed state notifies this object's components, but the children are
// visited either way. Example: SetActive(true) under an inactive parent gives wanted = false,
// equal to the cached flag, so nothing is notified here.
void SceneObject::RefreshActivation() {
    const Transform* parent = transform_->parent_;
    const bool wanted = activeSelf_ && !held_ && !destroying_ && (!parent || parent->object_->activeInHierarchy_);
    // Parents are told first on the way up and on the way down alike, as the hierarchy is walked.
    if (wanted != activeInHierarchy_) {
        // Stored before any callback, so a nested SetActive or AddComponent made from Awake works
        // with the new state.
        activeInHierarchy_ = wanted;
        const Ref<SceneObject> self(this);
        // Walks by index and rereads the size because a callback may add components and reallocate
        // the vector. Once self reads as none the object has been freed, and no member may be
        // touched.
        for (std::size_t i = 0; i < components_.size() && self; ++i) {
            Component& component = *components_[i];
            if (wanted && !component.awake_ && component.Notified()) {
                component.awake_ = true;
                Guarded("Awake", &component, [&component] { component.Awake(); });
                if (!self) return;
                // Awake may have removed this component or shifted the array, so it is used again
                // only if it still sits in its slot.
                if (i >= components_.size() || components_[i].get() != &component) continue;
            }
            component.RefreshActivation();
        }
        if (!self) return;
    }
    // The children are copied as weak references because callbacks may destroy or reparent them;
    // the parent test below passes over a child that has moved elsewhere.
    ScratchVector<Ref<SceneObject>> children(GetScene().GetWorld().ObjectLists());
    for (Transform* child : transform_->children_) children->emplace_back(child->object_);
    for (const Ref<SceneObject>& child : *children)
        if (SceneObject* object = child.Get(); object && object->transform_->parent_ == transform_)
            object->RefreshActivation();
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.IsA(Component::StaticType()) || !type.CanCreate())
        throw std::invalid_argument("Cannot add " + type.Name() + " to " + GetName() + ": not a concrete component type");
    if (type.IsA(Transform::StaticType())) throw std::invalid_argument(GetName() + " already has its transform");
    // Requirements are added recursively, each pulling in its own, so they are attached before
    // this component is even created. A derived component already present satisfies a requirement
    // for its base.
    for (const TypeInfo* required : type.RequiredComponents())
        if (!GetComponent(*required)) AddComponent(*required);
    std::unique_ptr<Object> made = type.Create();
    return Attach(std::unique_ptr<Component>(static_cast<Component*>(made.release())));
}

Component* SceneObject::Attach(std::unique_ptr<Component> owned) {
    Component* component = owned.get();
    component->object_ = this;
    // Stored before Awake, so the component can be found through its object from inside its own
    // Awake. On an inactive or held object Awake is left to RefreshActivation, when the object
    // first becomes active.
    components_.push_back(std::move(owned));
    if (activeInHierarchy_ && component->Notified()) {
        const Ref<Component> alive(component);
        component->awake_ = true;
        Guarded("Awake", component, [component] { component->Awake(); });
        if (alive) component->RefreshActivation();
    }
    return component;
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
    // IsA lets a query for a base type match a derived component.
    for (const auto& component : components_)
        if (component->GetType().IsA(type)) return component.get();
    return nullptr;
}

void SceneObject::QueueDestroy() {
    // Repeated requests put the object in the world's queue only once.
    if (destroyQueued_ || destroying_) return;
    destroyQueued_ = true;
    scene_->GetWorld().QueueDestroy(*this);
}

namespace {

// Appends in pre-order, a parent ahead of its children; DestroyNow relies on this both for
// notifying and, reversed, for freeing.
void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    const Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) CollectSubtree(transform.GetChild(i).GetSceneObject(), out);
}

} // namespace

void SceneObject::DestroyNow() {
    if (destroying_) return;
    World& world = scene_->GetWorld();
    std::vector<SceneObject*> subtree;
    CollectSubtree(*this, subtree);
    // Marked before any callback runs: a nested DestroyNow on an object of the subtree then
    // returns at once, and RefreshActivation can no longer activate one.
    for (SceneObject* object : subtree) object->destroying_ = true;

    // Every component hears OnDisable before any hears OnDestroy, parents before children.
    std::vector<Ref<Component>> components;
    // Weak references, since a notification may destroy components that are still waiting in this
    // list.
    for (SceneObject* object : subtree)
        for (const auto& component : object->components_) components.emplace_back(component.get());
    for (const Ref<Component>& ref : components)
        if (Component* component = ref.Get()) {
            component->destroying_ = true;
            component->RefreshActivation();
        }
    for (SceneObject* object : subtree) object->activeInHierarchy_ = false;
    // Components that never woke, such as those of an object that was never active, get no
    // OnDestroy.
    for (const Ref<Component>& ref : components)
        if (Component* component = ref.Get(); component && component->awake_ && component->Notified())
            Guarded("OnDestroy", component, [component] { component->OnDestroy(); });

    // Whatever the notifications did, the subtree is detached as it stands now and freed bottom-up.
    subtree.clear();
    CollectSubtree(*this, subtree);
    if (Transform* parent = transform_->parent_) {
        auto& siblings = parent->children_;
        // Relies on parent_ and children_ agreeing: the result of find is erased without a check
        // for a miss.
        siblings.erase(std::find(siblings.begin(), siblings.end(), transform_));
        parent->Invalidate();
    } else {
        scene_->RemoveRoot(*this);
    }
    // For a root A with child B and grandchild C the list is A, B, C and the freeing order C, B,
    // A. This object goes last, so nothing after the loop may use its members.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* object = *it;
        // The world is told while the object and its components still exist.
        for (const auto& component : object->components_) world.ObjectDestroyed(*component);
        world.ObjectDestroyed(*object);
        // The children were freed in earlier turns, so these pointers already dangle and are
        // dropped before the transform itself goes.
        object->transform_->children_.clear();
        object->scene_->Release(*object);  // frees the object and its components
    }
}

} // namespace engine
