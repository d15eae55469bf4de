/*
 * Keeps each collider's registration with a physics world in step with its enabled state, and
 * passes edits on to that world. Enabling looks up the world and adds the collider; until it is
 * disabled, setters report through `world_`. While the collider is off that pointer is null, so
 * setters just store the value.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"

namespace engine {
namespace {

std::uint64_t nextColliderSerial = 1;

// Returns the value unchanged or throws, so a setter that assigns the result keeps its old size on
// failure. Zero passes; -1, NaN and infinity do not.
float CheckedSize(float value, const char* what, const Component& owner) {
    if (!(value >= 0) || !std::isfinite(value))
        throw std::invalid_argument(fmt::format("The {} of the collider on {} must be finite and not negative, not {}",
                                                what, owner.GetName(), value));
    return value;
}

} // namespace

Collider::Collider() : serial_(nextColliderSerial++) {}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (world_) world_->AttachmentsChanged();
}

void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

Rigidbody* Collider::GetAttachedRigidbody() const {
    // A character controller never belongs to a body, even with an active one on its own object or
    // a parent.
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    // The walk starts at the collider's own object; a disabled body is passed over and the search
    // goes on upwards.
    for (const Transform* at = &GetTransform(); at; at = at->GetParent())
        if (Rigidbody* body = at->GetSceneObject().GetComponent<Rigidbody>(); body && body->IsActiveAndEnabled())
            return body;
    return nullptr;
}

void Collider::ShapeChanged() {
    if (world_) world_->ShapeChanged(*this);
}

void Collider::OnEnable() {
    world_ = PhysicsWorld::For(*this);
    if (world_) world_->Add(*this);
}

void Collider::OnDisable() {
    PhysicsWorld* world = world_;
    // Cleared before Remove, so anything that call triggers already finds the collider
    // unregistered.
    world_ = nullptr;
    if (world) world->Remove(*this);
}

void Collider::OnTransformParentChanged() {
    // A new parent chain can change which body is nearest.
    if (world_) world_->AttachmentsChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z))
        throw std::invalid_argument(fmt::format("The size of the box collider on {} must be finite", GetName()));
    size_ = size;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = CheckedSize(radius, "radius", *this);
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = CheckedSize(radius, "radius", *this);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = CheckedSize(height, "height", *this);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    if (direction < 0 || direction > 2)
        throw std::invalid_argument(
            fmt::format("The direction of the capsule collider on {} must be 0, 1 or 2, not {}", GetName(), direction));
    direction_ = direction;
    ShapeChanged();
}

void MeshCollider::Awake() {
    // A mesh assigned earlier wins over the filter's.
    if (mesh_) return;
    if (const MeshFilter* filter = GetComponent<MeshFilter>()) mesh_ = filter->GetMesh();
}

void MeshCollider::SetMesh(Mesh* mesh) {
    // There is no equality check, so setting the same mesh again still reports a shape change.
    mesh_ = mesh;
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex_ == convex) return;
    convex_ = convex;
    ShapeChanged();
}

} // namespace engine
