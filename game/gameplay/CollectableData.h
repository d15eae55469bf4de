#pragma once
// CollectableData: one item kind, authored as a data asset. Only its mass counts when a pan weighs
// an item; the item's physics-body mass plays no part in the balance.
//
//     { "type": "CollectableData", "fields": { "mass": 2 } }

#include "engine/core/TypeInfo.h"
#include "engine/scene/DataAsset.h"

class CollectableData final : public engine::DataAsset {
    ENGINE_OBJECT(CollectableData, engine::DataAsset, "CollectableData")

public:
    static void Bind(engine::TypeBuilder<CollectableData>& type);

    // The heaviest item a file may describe: a scale's gain of up to 100 tips at 42.
    static constexpr float kMaxMass = 1000.0f;

    // What the item adds to the pan it lies in; a file gives more than 0, up to kMaxMass.
    float mass = 0.0f;

    // Refuses a mass of 0 or less, above kMaxMass or not a number, naming the field.
    void CheckMass();
};
