/*
 * Keeps a body's settings and passes them, with velocity and force calls, to the physics world it
 * belongs to. Setters store a value and then notify the world through Changed. The pointer world_
 * is set in OnEnable and cleared in OnDisable; while it is null, settings are still stored, but
 * velocities read as zero and forces are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

std::uint64_t nextBodySerial = 1;

// The finite test matters for infinity, which would pass either comparison; NaN fails both anyway.
bool Valid(float value, bool zeroAllowed) { return std::isfinite(value) && (zeroAllowed ? value >= 0 : value > 0); }

void Check(float value, bool zeroAllowed, const char* what, const Rigidbody& owner) {
    if (!Valid(value, zeroAllowed))
        throw std::invalid_argument(
            fmt::format("The {} of the rigidbody on {} must be {}, not {}", what, owner.GetName(),
                        zeroAllowed ? "finite and not negative" : "finite and positive", value));
}

// Authored values reach the fields without the setters' checks; a bad one is reported and replaced.
void Repair(float& value, float fallback, bool zeroAllowed, const char* field, const Rigidbody& owner) {
    if (Valid(value, zeroAllowed)) return;
    Log::Error(fmt::format("{}: Engine.Rigidbody field \"{}\" is {}, which is not {}; using {}", owner.GetName(), field,
                           value, zeroAllowed ? "finite and not negative" : "finite and positive", fallback));
    // Overwritten only after logging, so the message shows the bad value.
    value = fallback;
}

} // namespace

Rigidbody::Rigidbody() : serial_(nextBodySerial++) {}

void Rigidbody::SetMass(float mass) {
    // Checked before the assignment, so a throw leaves the old mass in place.
    Check(mass, false, "mass", *this);
    mass_ = mass;
    Changed();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    Changed();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity_ == useGravity) return;
    useGravity_ = useGravity;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    Check(drag, true, "drag", *this);
    drag_ = drag;
    Changed();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    Check(angularDrag, true, "angular drag", *this);
    angularDrag_ = angularDrag;
    Changed();
}

// The flag selects the velocity: false for linear, true for angular.
Vector3 Rigidbody::GetVelocity() const { return world_ ? world_->VelocityOf(*this, false) : Vector3::zero; }

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (world_) world_->SetVelocityOf(*this, velocity, false);
}

Vector3 Rigidbody::GetAngularVelocity() const { return world_ ? world_->VelocityOf(*this, true) : Vector3::zero; }

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (world_) world_->SetVelocityOf(*this, angularVelocity, true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (world_) world_->AddForceTo(*this, force, mode);
}

bool Rigidbody::IsSleeping() const { return world_ && world_->IsSleeping(*this); }

void Rigidbody::OnEnable() {
    // Repairs come before Add, so the world never receives an unusable authored value: a mass of
    // -2 becomes 1, a NaN drag 0.
    Repair(mass_, 1.0f, false, "mass", *this);
    Repair(drag_, 0.0f, true, "drag", *this);
    Repair(angularDrag_, 0.05f, true, "angularDrag", *this);
    world_ = PhysicsWorld::For(*this);
    if (world_) world_->Add(*this);
}

void Rigidbody::OnDisable() {
    PhysicsWorld* world = world_;
    // Cleared before Remove, so anything that queries this body during removal already finds it
    // without a world.
    world_ = nullptr;
    if (world) world->Remove(*this);
}

void Rigidbody::OnTransformParentChanged() {
    if (world_) world_->AttachmentsChanged();
}

void Rigidbody::FieldsWritten() {
    if (!world_) return;
    // All three checks precede Changed, so a bad value throws before the world is notified.
    Check(mass_, false, "mass", *this);
    Check(drag_, true, "drag", *this);
    Check(angularDrag_, true, "angular drag", *this);
    Changed();
}

void Rigidbody::Changed() {
    // Without a world nothing is lost: the fields keep their values until OnEnable adds the body.
    if (world_) world_->PropertiesChanged(*this);
}

} // namespace engine
