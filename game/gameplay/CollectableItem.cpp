/*
 * Keeps the list of enabled items and runs an item's flight on two separate timers: the repeating
 * Over, and a delayed call that starts the tweens.
 */
#include "game/gameplay/CollectableItem.h"

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void CollectableItem::Bind(engine::TypeBuilder<CollectableItem>& type) {
    type.Field("collectableData", &CollectableItem::collectableData).Method("Over", &CollectableItem::Over);
}

engine::Rigidbody& CollectableItem::Body() const {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) throw engine::MissingReference("CollectableItem '" + GetName() + "' has no Rigidbody");
    return *body;
}

void CollectableItem::SetNewPos(engine::Transform& pos, float delay) {
    Invoke("Over", engine::Random::Range(0.2f, 0.4f));
    // Held as a Ref, not a raw pointer, so that the delayed call can tell when the slot has been
    // destroyed.
    engine::Ref<engine::Transform> slot(&pos);
    engine::Tween::DelayedCall(
        delay,
        [this, slot] {
            engine::Transform* target = slot.Get();
            if (!target) return;
            Body().SetKinematic(false);
            // Unparented before the tweens start, so that the pan's motion no longer carries the
            // item on its way to a world position.
            GetTransform().SetParent(nullptr);
            engine::Tween::Move(GetTransform(), target->GetPosition(), kFlightSeconds);
            engine::Tween::Rotate(GetTransform(), target->GetEulerAngles(), kFlightSeconds);
        },
        this, true);
}

void CollectableItem::OnEnable() { enabled_.push_back(this); }

void CollectableItem::OnDisable() { std::erase(enabled_, this); }

void CollectableItem::Over() {
    Body().SetKinematic(false);
    if (engine::Collider* collider = GetComponent<engine::Collider>()) collider->SetEnabled(true);
    // Each call schedules the next, so a body made kinematic or a collider disabled in between is
    // set back within about 0.22 s.
    Invoke("Over", engine::Random::Range(0.15f, 0.22f));
}
