/*
 * Checks the authored numbers after loading and turns an item's mass into coins and a delivery
 * count into stars.
 */
#include "game/gameplay/rewards/RewardRules.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

void RewardRules::Bind(engine::TypeBuilder<RewardRules>& type) {
    type.Field("currencyId", &RewardRules::currencyId)
        .Field("coinsPerMass", &RewardRules::coinsPerMass)
        .Field("starShares", &RewardRules::starShares)
        .AfterLoad(&RewardRules::Check);
}

void RewardRules::Check() {
    if (currencyId < 0) throw std::invalid_argument(fmt::format("currencyId {} is below 0", currencyId));
    if (coinsPerMass < 0 || coinsPerMass > 1000)
        throw std::invalid_argument(fmt::format("coinsPerMass {} is outside 0 to 1000", coinsPerMass));
    float last = 0.0f;
    for (std::size_t i = 0; i < starShares.size(); ++i) {
        const float share = starShares[i];
        // Negated so that NaN fails it too.
        if (!(share > 0.0f && share <= 1.0f))
            throw std::invalid_argument(fmt::format("starShares[{}] {} is outside 0 (excluded) to 1", i, share));
        // Equal neighbours pass, and reaching such a share earns both stars at once.
        if (share < last)
            throw std::invalid_argument(fmt::format("starShares[{}] {} is below the one before it", i, share));
        last = share;
    }
}

// A negative mass earns nothing. At 5 coins per mass, 1.5 gives 7.5, and lround takes halves away
// from zero, so it pays 8.
int RewardRules::Coins(float mass) const {
    return static_cast<int>(std::lround(std::max(0.0f, mass) * static_cast<float>(coinsPerMass)));
}

int RewardRules::Stars(int delivered, int total) const {
    if (delivered <= 0 || total <= 0) return 0;
    const float share = static_cast<float>(delivered) / static_cast<float>(total);
    int stars = 0;
    // The small margin stops float rounding from costing a star right on a threshold. With the
    // default shares, 3 of 6 delivered is 0.5, which reaches 0.01 and 0.5 but not 0.8: two stars.
    for (float needed : starShares)
        if (share + 1e-6f >= needed) ++stars;
    return stars;
}
