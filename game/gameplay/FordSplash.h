#pragma once
// FordSplash: beside a ford's WaterFloating (after it), it throws what the water knocks loose up out of
// the pans. The first item of a scale's load that the water reaches splashes the whole load, both
// pans' items at once, lifted clear of their pans in the same step: the scale sees both pans emptied
// together and its tilt never swings toward one pan emptied a moment before the other (which, with a
// loaded scale, could tip it at a ford the player steered through level). An item the water meets
// outside a pan is thrown up all the same. Once the water no longer takes items (the score line
// passed), neither does the splash.

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class CollectableItem;

class FordSplash final : public engine::Component {
    ENGINE_OBJECT(FordSplash, engine::Component, "FordSplash")

public:
    static void Bind(engine::TypeBuilder<FordSplash>& type);

    // Metres a second up, and sideways away from the road's middle.
    float lift = 5.0f;
    float spread = 1.5f;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Lets the item go, loose, and throws it; `clear` lifts it out of the pan it lies in first.
    void Splash(CollectableItem& item, bool clear) const;
};
