/*
 * Awake freezes the held bodies by making them kinematic, and the first "Player" collider to enter
 * undoes that for the whole list. Both steps test `released`, so a hopper loaded as already
 * released leaves its items alone.
 */
#include "game/gameplay/ItemHopper.h"

void ItemHopper::Bind(engine::TypeBuilder<ItemHopper>& type) {
    type.Field("items", &ItemHopper::items).Field("carry", &ItemHopper::carry).Field("released", &ItemHopper::released);
}

void ItemHopper::Awake() {
    if (released) return;
    for (const engine::Ref<engine::Rigidbody>& item : items)
        if (engine::Rigidbody* body = item.Get()) body->SetKinematic(true);
}

void ItemHopper::OnTriggerEnter(engine::Collider& other) {
    // A player made of several colliders can enter more than once; the flag keeps a later entry
    // from resetting the velocity of items already falling.
    if (released || !other.CompareTag("Player")) return;
    released = true;
    const engine::Vector3 start = GetTransform().Forward() * carry;
    for (const engine::Ref<engine::Rigidbody>& item : items)
        if (engine::Rigidbody* body = item.Get()) {
            body->SetKinematic(false);
            body->SetVelocity(start);
        }
}
