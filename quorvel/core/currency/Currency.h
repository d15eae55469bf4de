#pragma once
// Currency: one balance of the game (coins, gems, ...), authored in the currency manager's list, whose
// index is its id. A persistent currency keeps its balance in the preferences store under "Currency"
// followed by the id in decimal; a per-level one restarts at 0 whenever a level has loaded.
//
// Balances are 32-bit and saturate at the limits of that range rather than wrap, so a full purse that
// earns more stays full and is never stored negative.

#include <cstdint>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "quorvel/core/events/EventArgs.h"

namespace Quorvel::Managers::Currencies {

class Currency {
public:
    // The icon and the sign text its counter shows.
    engine::Ref<engine::Sprite> currencyImage;
    std::string currencySign;
    // The balance; authored as the start value of a per-level currency.
    std::int32_t currencyAmount = 0;
    // True for a per-level currency.
    bool resetOnLevelChange = false;

    static void Bind(engine::RecordBuilder<Currency>& record);

    // The store key of a currency id: "Currency" followed by the id in decimal.
    static std::string PrefKey(std::int32_t cId);

    // Takes the id. A persistent currency then loads its balance from the store (0 when the key is
    // absent, whatever start value was authored); a per-level one keeps its authored value until the
    // first level has loaded.
    void Initialize(std::int32_t cId);
    // Change the balance, saturating, then store it.
    void Earn(std::int32_t earningsAmount);
    void Spend(std::int32_t spentAmount);
    // Handler of LevelLoaded for a per-level currency: stores 0, then sets the balance to 0.
    void Reset(Events::EventArgs* args);
    // Stores the balance under the currency's key; per-level currencies are written too.
    void SetPref() const;

    std::int32_t CurrencyId() const { return currencyId; }

private:
    std::int32_t currencyId = 0;
};

} // namespace Quorvel::Managers::Currencies
