#pragma once
// EventRunner: one shortcut per common raise, so that most raisers never touch the bus. Each shortcut
// asks the registry for its current bus at the moment of the call.

#include <cstdint>

#include "quorvel/core/events/EventArgs.h"

namespace Quorvel::Managers::Events {

class EventManager;

class EventRunner {
public:
    // How the shortcuts reach the registry: its current bus (none while it has none), and the balance
    // of a currency by id (throwing for an id outside the currency list). The registry connects them
    // once; a shortcut made before that, or while the registry has no bus, throws
    // engine::MissingReference.
    struct Links {
        EventManager* (*eventManager)() = nullptr;
        std::int32_t (*currencyAmount)(std::int32_t currencyId) = nullptr;
    };
    static void Connect(const Links& links);
    // The bus the shortcuts raise on, for components that register on it: the registry's current
    // bus, or none before Connect and while the registry has none.
    static EventManager* CurrentBus();

    EventRunner() = delete;

    // LevelStart with an IntArgs of the stored "Level" (0 when absent).
    static void LevelStart();
    static void LevelFail();
    static void LevelSuccess();
    static void LevelRestart();
    static void LevelFinish();
    static void ChangeVibMode(bool vibModeOn);
    static void EarnCurrency(std::int32_t currencyId, std::int32_t amount, bool addIncrementally);
    // Raises CurrencySpent and returns true when the currency's balance covers `amount`; otherwise
    // raises nothing and returns false. The balance itself changes in the currency manager's handler.
    static bool SpendCurrency(std::int32_t currencyId, std::int32_t amount, bool incremental);
    // LoadSceneStart with true to go on to the next level, false to restart.
    static void LoadSceneStart(bool levelFinish);
    static void LoadSceneFinish();
    // The fast channel, not the keyed OnStationary.
    static void Stationary(Vector3Args* args);
    static void HoldStart(Vector3Args* args);
    static void HoldFinish(Vector3Args* args);
    static void PassedScore();
};

} // namespace Quorvel::Managers::Events
