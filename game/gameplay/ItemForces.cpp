/*
 * Two ways of pushing physics bodies: ThrowObject reacts once as an item enters its trigger, while
 * ObjectPuller searches its sphere and applies its force anew at every fixed step. PanSeat also
 * asks ObjectPuller::Reaches when it decides whether to let a seated item go.
 */
#include "game/gameplay/ItemForces.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameSound.h"

namespace {

constexpr float kPullGain = 8.0f;
// Below this distance the direction counts as zero, which avoids dividing by a length close to
// nothing.
constexpr float kNoDirection = 1e-5f;

void WarnNoBody(const engine::Component& pusher, const engine::Collider& item) {
    engine::Log::Warning(fmt::format("{} \"{}\": the throwable \"{}\" has no physics body of its own and is left alone",
                                     pusher.GetType().Name(), pusher.GetName(), item.GetName()));
}

} // namespace

void ThrowObject::Bind(engine::TypeBuilder<ThrowObject>& type) { type.Field("throwForce", &ThrowObject::throwForce); }

void ThrowObject::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Throwable")) return;
    engine::Rigidbody* body = other.GetComponent<engine::Rigidbody>();
    if (!body) {
        WarnNoBody(*this, other);
        return;
    }
    body->AddForce(GetTransform().Forward() * throwForce, engine::ForceMode::Impulse);
    PlayGameSound(AudioID::Throw);
}

void ObjectPuller::Bind(engine::TypeBuilder<ObjectPuller>& type) {
    type.Field("gravityStrength", &ObjectPuller::gravityStrength).Field("affectedLayers", &ObjectPuller::affectedLayers);
}

bool ObjectPuller::Reaches(const engine::Vector3& point, float reach, int layer) const {
    if (!affectedLayers.Contains(layer)) return false;
    // Treats the item as a sphere around `point`: with a reach of 0.3 it is within range up to 1.8
    // units from the centre.
    return engine::Vector3::Distance(point, GetTransform().GetPosition()) <= kPullRadius + reach;
}

void ObjectPuller::FixedUpdate() {
    const engine::Vector3 centre = GetTransform().GetPosition();
    engine::Physics::OverlapSphere(centre, kPullRadius, inReach_, affectedLayers);
    for (engine::Collider* collider : inReach_) {
        engine::Rigidbody* body = collider->GetComponent<engine::Rigidbody>();
        if (!body) {
            // Other bodiless colliders, such as scenery on an affected layer, are skipped without
            // a warning. The ids in `warned_` keep a throwable that stays in reach from logging at
            // every step.
            if (collider->CompareTag("Throwable") &&
                std::find(warned_.begin(), warned_.end(), collider->Id()) == warned_.end()) {
                warned_.push_back(collider->Id());
                WarnNoBody(*this, *collider);
            }
            continue;
        }
        engine::Vector3 direction = centre - body->GetTransform().GetPosition();
        const float length = direction.Magnitude();
        direction = length > kNoDirection ? direction / length : engine::Vector3::zero;
        // The direction has unit length, so the pull does not weaken with distance: a strength of
        // 10 gives a force of 80 anywhere in the sphere.
        body->AddForce(direction * (gravityStrength * kPullGain));
    }
    // Clearing drops the collider pointers, which may not outlive the step, but keeps the vector's
    // capacity.
    inReach_.clear();
}
