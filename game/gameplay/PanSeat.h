#pragma once
// PanSeat: beside a pan's Cubbie (after it), it seats each item the pan counts. The item is held
// (kinematic) and slides in a moment to a place of its own on the pan's floor, upright, four side by
// side and then a layer above, and rides there: a loose item would be flung over the pan's low walls
// whenever the runner swerves, and a hanging one would ride on where the pan met it, half over the
// rim. A seated item still gives way to a puller while it is fresh: until the pan freezes it
// (Cubbie, 2.5 s of real time after the catch), an item that comes within a puller's reach is let
// go loose in the pan, from rest, and the puller's force draws it out as it would any loose body.
// An item that leaves the pan stops sliding where it is.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Clock.h"
#include "engine/tween/Tween.h"

class CollectableItem;
class ObjectPuller;

class PanSeat final : public engine::Component {
    ENGINE_OBJECT(PanSeat, engine::Component, "PanSeat")

public:
    static void Bind(engine::TypeBuilder<PanSeat>& type);

    // Seconds the slide onto the seat takes.
    float seatSeconds = 0.15f;

    // The place, in the pan's space, of the item counted `index`-th, standing `halfHeight` high.
    static engine::Vector3 Seat(std::size_t index, float halfHeight);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    struct Seated {
        engine::Ref<CollectableItem> item;
        engine::Clock::Ticks caught = 0;  // real time
        float reach = 0.0f;   // how far the item reaches from its centre
        engine::Tween move;
        engine::Tween turn;
    };
    void Forget(const CollectableItem* item);

    std::vector<Seated> seated_;
    std::vector<engine::Ref<ObjectPuller>> pullers_;
};
