#pragma once
// RewardRules: what carrying items to the boat pays, authored as a data asset. Every item the boat
// takes earns `coinsPerMass` coins per unit of its kind's mass in currency `currencyId`, and the
// share of the level's items delivered earns the stars: one for each of `starShares` reached.
//
//     { "type": "RewardRules", "fields": { "currencyId": 0, "coinsPerMass": 5,
//       "starShares": [0.01, 0.5, 0.8] } }
//
// Loading refuses a negative currency id, coins per mass outside 0 to 1000, and star shares that are
// not rising within 0 to 1.

#include <vector>

#include "engine/core/TypeInfo.h"
#include "engine/scene/DataAsset.h"

class RewardRules final : public engine::DataAsset {
    ENGINE_OBJECT(RewardRules, engine::DataAsset, "RewardRules")

public:
    static void Bind(engine::TypeBuilder<RewardRules>& type);

    int currencyId = 0;
    int coinsPerMass = 5;
    std::vector<float> starShares{0.01f, 0.5f, 0.8f};

    // The coins an item of this mass earns, rounded to the nearest whole coin.
    int Coins(float mass) const;
    // The stars for `delivered` of `total` items: none when nothing was delivered or there were none.
    int Stars(int delivered, int total) const;

private:
    void Check();
};
