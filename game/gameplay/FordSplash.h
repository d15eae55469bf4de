#pragma once
// FordSplash: beside a ford's WaterFloating (after it), it throws what the water knocks loose up out of
// the pan, so that a pan's items leave it together in a splash rather than trickle out over the rim
// one by one, each tipping the scale its own way on the way. Once the water no longer takes items
// (the score line passed), neither does the splash.

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class FordSplash final : public engine::Component {
    ENGINE_OBJECT(FordSplash, engine::Component, "FordSplash")

public:
    static void Bind(engine::TypeBuilder<FordSplash>& type);

    // Metres a second up, and sideways away from the road's middle.
    float lift = 5.0f;
    float spread = 1.5f;

    void OnTriggerEnter(engine::Collider& other) override;
};
