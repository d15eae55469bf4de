#pragma once
// CharacterController: an upright capsule that moves only when told to. Move(displacement) sweeps it
// through the world and stops it at whatever it would pass into: it slides along walls, climbs and
// stands on ground no steeper than the slope limit, and is pushed out of colliders it was placed
// inside. Gravity is the caller's: add it to the displacement. Dynamic bodies collide with it as with
// a kinematic body, triggers see it as a body, and its transform can also be set directly.
// The capsule ignores triggers and the colliders of its own object and descendants; it is never a
// trigger itself, whatever its trigger flag says.

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

// Which sides of the capsule touched something during a move.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
// True when the two sets share a side.
constexpr bool operator&(CollisionFlags a, CollisionFlags b) {
    return (static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b)) != 0;
}

class CharacterController final : public Collider {
    ENGINE_OBJECT(CharacterController, Collider, "Engine.CharacterController")

public:
    // Moves by `motion` (world units) with collisions resolved and returns the sides that touched.
    // Does nothing while the controller is disabled or its object inactive.
    CollisionFlags Move(const Vector3& motion);
    // The last move touched ground.
    bool IsGrounded() const { return (lastFlags_ & CollisionFlags::Below); }
    CollisionFlags GetCollisionFlags() const { return lastFlags_; }

    // Radius (default 0.5) and total height (default 2, at least the diameter); the world scale's
    // largest horizontal axis scales the radius, its y axis the height. Negative or non-finite sizes
    // throw std::invalid_argument.
    float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    float GetHeight() const { return height_; }
    void SetHeight(float height);
    // The steepest ground, in degrees from level (default 45), it stands on and walks up; steeper
    // surfaces count as walls. Values outside 0..90 throw std::invalid_argument.
    float GetSlopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees);

    static void Bind(TypeBuilder<CharacterController>& type) {
        type.Field("radius", &CharacterController::radius_)
            .Field("height", &CharacterController::height_)
            .Field("slopeLimit", &CharacterController::slopeLimit_);
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float slopeLimit_ = 45.0f;
    CollisionFlags lastFlags_ = CollisionFlags::None;
};

} // namespace engine
