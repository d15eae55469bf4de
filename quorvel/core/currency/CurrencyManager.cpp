/*
 * Connects the authored currency list to the event bus. An earn or spend event is unpacked into an
 * id and an amount, At finds the currency, and the currency changes and stores its own balance.
 * The list index serves as the id throughout, so reordering the list would attach stored balances
 * to other currencies.
 */
#include "quorvel/core/currency/CurrencyManager.h"

#include <stdexcept>
#include <string>

#include "engine/scene/Resources.h"

namespace Quorvel::Managers {

using Events::EventArgs;
using Events::EventHandler;

void CurrencyManager::Bind(engine::TypeBuilder<CurrencyManager>& type) {
    type.Field("currencies", &CurrencyManager::currencies);
}

void CurrencyManager::Initialize(Events::EventManager& bus) {
    bus.Register(EventTypes::CurrencyEarned, EventHandler(*this, &CurrencyManager::EarnMoney), false);
    bus.Register(EventTypes::CurrencySpent, EventHandler(*this, &CurrencyManager::SpendMoney), false);
    for (std::size_t i = 0; i < currencies.size(); ++i) {
        const auto id = static_cast<std::int32_t>(i);
        // The handler captures the id rather than a reference to the currency, so each reset looks
        // the element up again and stays valid if the vector has moved its elements since.
        if (currencies[i].resetOnLevelChange)
            // Named per currency, so that each per-level currency has a handler of its own, held for
            // this asset: once the asset is gone the bus skips it.
            bus.Register(EventTypes::LevelLoaded,
                         EventHandler::Named(*this, "currencies[" + std::to_string(id) + "].Reset",
                                             [this, id](EventArgs* args) { ResetCurrency(id, args); }),
                         false);
        currencies[i].Initialize(id);
    }
}

void CurrencyManager::EarnMoney(EventArgs* eventArgs) {
    const auto& args = Events::ArgsAs<Events::CurrencyArgs>(eventArgs);
    At(args.currencyId).Earn(args.changeAmount);
}

void CurrencyManager::SpendMoney(EventArgs* eventArgs) {
    const auto& args = Events::ArgsAs<Events::CurrencyArgs>(eventArgs);
    At(args.currencyId).Spend(args.changeAmount);
}

// With two currencies, ids 0 and 1 pass while -1 and 2 throw before anything is changed.
Currencies::Currency& CurrencyManager::At(std::int32_t currencyId) {
    if (currencyId < 0 || static_cast<std::size_t>(currencyId) >= currencies.size()) {
        // The asset's path identifies the faulty list best; the object's name stands in when there
        // is no path.
        const std::string* path = engine::Resources::PathOf(*this);
        throw std::out_of_range("CurrencyManager " + (path ? *path : GetName()) + ": currency id " +
                                std::to_string(currencyId) + " is outside its " + std::to_string(currencies.size()) +
                                " currencies");
    }
    return currencies[static_cast<std::size_t>(currencyId)];
}

void CurrencyManager::ResetCurrency(std::int32_t currencyId, EventArgs* args) { At(currencyId).Reset(args); }

} // namespace Quorvel::Managers
