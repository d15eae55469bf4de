#pragma once
// CurrencyManager: the authored list of the game's currencies, in id order. Balances change only
// through the bus: CurrencyEarned and CurrencySpent (raised by EventRunner.EarnCurrency and
// SpendCurrency) reach EarnMoney and SpendMoney, which apply the change and store it. The registry
// initialises the manager before the menus register, so a counter always shows the changed balance.
//
//     { "type": "Quorvel.Managers.CurrencyManager", "fields": { "currencies": [
//         { "currencySign": "$", "currencyImage": { "asset": "Sprites/Coin.png" } },
//         { "currencySign": "Gem", "currencyAmount": 5, "resetOnLevelChange": true } ] } }
//
// Main thread only, inside start-up and event dispatch.

#include <cstdint>
#include <vector>

#include "engine/scene/DataAsset.h"
#include "quorvel/core/currency/Currency.h"
#include "quorvel/core/events/EventManager.h"

namespace Quorvel::Managers {

class CurrencyManager : public engine::DataAsset {
    ENGINE_OBJECT(CurrencyManager, engine::DataAsset, "Quorvel.Managers.CurrencyManager")

public:
    static void Bind(engine::TypeBuilder<CurrencyManager>& type);

    std::vector<Currencies::Currency> currencies;

    // Registers EarnMoney for CurrencyEarned and SpendMoney for CurrencySpent on `bus`, then
    // initialises each currency with its index; a per-level currency's Reset is registered for
    // LevelLoaded just before it is initialised. No registration uses auto-unregister.
    void Initialize(Events::EventManager& bus);

    // Handlers of CurrencyEarned and CurrencySpent: a CurrencyArgs changes the balance of its currency.
    // Another record or none throws Events::WrongEventArgs, an id outside the list std::out_of_range;
    // the balance and the store are then unchanged.
    void EarnMoney(Events::EventArgs* eventArgs);
    void SpendMoney(Events::EventArgs* eventArgs);

    // The currency with this id; throws std::out_of_range naming the id and the list's size.
    Currencies::Currency& At(std::int32_t currencyId);

private:
    void ResetCurrency(std::int32_t currencyId, Events::EventArgs* args);
};

} // namespace Quorvel::Managers
