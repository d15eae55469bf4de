#pragma once
// PoolingData: the authored pool entries, one per PoolID and in PoolID order: at start-up each entry
// fills the pool of its index, and a pool that runs dry grows from the entry whose poolName is its
// PoolID's name.
//
//     { "type": "Quorvel.Managers.Pool.PoolingData", "fields": { "poolObjects": [
//         { "objectTemplate": { "asset": "Templates/FlyingCoin.template" }, "poolName": "Currency",
//           "objectCount": 20, "goBackOnDisable": true } ] } }

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/DataAsset.h"

namespace Quorvel::Managers::Pool {

struct PoolObject {
    // What the pool clones; it carries a PoolElement.
    engine::Ref<engine::SceneObject> objectTemplate;
    // The name of the PoolID whose value is this entry's index.
    std::string poolName;
    // Clones made at start-up.
    std::int32_t objectCount = 0;
    // A clone goes back to its queue by itself when it is deactivated.
    bool goBackOnDisable = false;

    static void Bind(engine::RecordBuilder<PoolObject>& record);
};

class PoolingData : public engine::DataAsset {
    ENGINE_OBJECT(PoolingData, engine::DataAsset, "Quorvel.Managers.Pool.PoolingData")

public:
    static void Bind(engine::TypeBuilder<PoolingData>& type);

    std::vector<PoolObject> poolObjects;
};

} // namespace Quorvel::Managers::Pool
