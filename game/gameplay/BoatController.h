#pragma once
// BoatController: the boat at the end of the track. When the runner reaches it, every item in the
// scale's pans flies off to a slot of its own: pan 0's items in their order first, then pan 1's, to
// slots 0, 1, 2 ... of Poses, each after 0.2 s.
//
// A boat with fewer slots than items sends as many as it has slots for; the rest stay in their pans
// (logged as a warning naming the boat, since the level was authored with too few slots).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

class CollectableItem;

class BoatController : public engine::Component {
    ENGINE_OBJECT(BoatController, engine::Component, "BoatController")
public:
    static void Bind(engine::TypeBuilder<BoatController>& type);

    // Seconds from the runner's arrival to each item's flight.
    static constexpr float kFlightDelay = 0.2f;

    // The boat's slots, one per item, in order (authored).
    std::vector<engine::Ref<engine::SceneObject>> Poses;

    void OnTriggerEnter(engine::Collider& other) override;
    // What the boat takes from the player `other` when it arrives: pan 0's items in their order, then
    // pan 1's, as many as there are slots. Throws engine::MissingReference when `other` carries no scale
    // with two pans.
    std::vector<CollectableItem*> Cargo(engine::Collider& other) const;

private:
    // Every item both pans carry, slots or not.
    std::vector<CollectableItem*> Carried(engine::Collider& other) const;
};
