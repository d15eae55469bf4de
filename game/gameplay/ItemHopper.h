#pragma once
// ItemHopper: a hopper that holds its items still above the track until the runner comes within
// reach (a "Player" entering its trigger volume), then lets them fall, once. Levels use it to drop
// items into a lane, or into a thrower's muzzle, at the moment the runner arrives. Released items
// start off at `carry` units a second along the hopper's forward: at the runner's pace they come
// down into its pan rather than against the pan's back wall.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

class ItemHopper : public engine::Component {
    ENGINE_OBJECT(ItemHopper, engine::Component, "ItemHopper")
public:
    static void Bind(engine::TypeBuilder<ItemHopper>& type);

    // The bodies held, kinematic until released (authored).
    std::vector<engine::Ref<engine::Rigidbody>> items;
    // Speed along the hopper's forward that released items start with.
    float carry = 0.0f;
    // Set once the items have been let go.
    bool released = false;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
