/*
 * Tracks whether a component is enabled, awake and being destroyed, and turns changes of those
 * flags into world list updates and notifications. SetEnabled and DestroyNow both go through
 * RefreshActivation, which acts only when the combined result differs from active_. Name, tag and
 * transform come from the owning scene object.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

const TypeInfo& Component::StaticType() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        static TypeInfo type("Engine.Component", &Object::StaticType());
        TypeRegistry::Add(type);
        return type;
    }();
    return info;
}

Transform& Component::GetTransform() const { return object_->GetTransform(); }
const std::string& Component::GetName() const { return object_->GetName(); }
void Component::SetName(std::string name) { object_->SetName(std::move(name)); }
const std::string& Component::GetTag() const { return object_->GetTag(); }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }

bool Component::Notified() const {
    return !object_->GetScene().GetWorld().IsEditing() || GetType().RunsWhileEdited();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshActivation();
}

void Component::RefreshActivation() {
    const bool wanted = enabled_ && awake_ && !destroying_ && object_->ActiveInHierarchy();
    if (wanted == active_) return;
    World& world = object_->GetScene().GetWorld();
    // Set before the notifications, so a call back into RefreshActivation from OnEnable or
    // OnDisable compares with the new state and does not repeat this change.
    active_ = wanted;
    if (wanted) {
        // A component that has started goes straight back into the update lists; one that has not
        // is queued for Start first.
        if (started_)
            world.Enlist(*this);
        else
            world.QueueStart(*this);
        Guarded("OnEnable", this, [this] { OnEnable(); });
    } else {
        world.Delist(*this);
        world.ComponentDisabled(*this);
        Guarded("OnDisable", this, [this] { OnDisable(); });
    }
}

void Component::QueueDestroy() {
    if (destroyQueued_ || destroying_) return;
    if (this == object_->transform_) throw std::invalid_argument("A transform is destroyed with its scene object only");
    destroyQueued_ = true;
    object_->GetScene().GetWorld().QueueDestroy(*this);
}

void Component::DestroyNow() {
    if (destroying_) return;
    if (this == object_->transform_) throw std::invalid_argument("A transform is destroyed with its scene object only");
    SceneObject& owner = *object_;
    World& world = owner.GetScene().GetWorld();
    // Set first: it makes RefreshActivation deliver OnDisable, if the component is still active,
    // before OnDestroy, and turns a nested DestroyNow into a no-op.
    destroying_ = true;
    RefreshActivation();
    if (awake_ && Notified()) Guarded("OnDestroy", this, [this] { OnDestroy(); });
    world.ObjectDestroyed(*this);
    auto& list = owner.components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            std::unique_ptr<Component> self = std::move(*it);
            list.erase(it);
            return;  // `self` frees this component here
        }
    }
}

} // namespace engine
