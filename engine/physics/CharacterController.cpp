/*
 * Checks the settings of a character controller and hands its moves to the physics world, which
 * resolves them and reports the sides touched.
 */
#include "engine/physics/CharacterController.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

float Checked(float value, float max, const char* what, const CharacterController& owner) {
    // Written as negated comparisons so that NaN, which fails every comparison, is rejected too.
    if (!(value >= 0) || !(value <= max))
        throw std::invalid_argument(fmt::format("The {} of the character controller on {} must lie in 0..{}, not {}",
                                                what, owner.GetName(), max, value));
    return value;
}

} // namespace

CollisionFlags CharacterController::Move(const Vector3& motion) {
    PhysicsWorld* world = RegisteredWorld();
    if (!world) return CollisionFlags::None;
    lastFlags_ = world->MoveCharacter(*this, motion);
    return lastFlags_;
}

void CharacterController::SetRadius(float radius) {
    // The check throws before the assignment, so a refused value leaves the old radius in place.
    radius_ = Checked(radius, Mathf::Infinity, "radius", *this);
    ShapeChanged();
}

void CharacterController::SetHeight(float height) {
    height_ = Checked(height, Mathf::Infinity, "height", *this);
    ShapeChanged();
}

// Unlike the sizes, the limit does not announce a shape change.
void CharacterController::SetSlopeLimit(float degrees) { slopeLimit_ = Checked(degrees, 90.0f, "slope limit", *this); }

} // namespace engine
