#pragma once
// BoatRewards: beside the boat's BoatController, it hands the items the boat takes to the level's
// rewards (LevelRewards), which count them for the stars and pay their coins as they reach their
// slots. Without a LevelRewards in the loaded scenes it does nothing.

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class BoatRewards final : public engine::Component {
    ENGINE_OBJECT(BoatRewards, engine::Component, "BoatRewards")

public:
    static void Bind(engine::TypeBuilder<BoatRewards>& type);

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool handedOver_ = false;
};
