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

    // What the item adds to the pan it lies in.
    float mass = 0.0f;
};
