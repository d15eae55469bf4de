/*
 * Turns plain calls into raises on the registry's current bus, reached through the function
 * pointers given to Connect. Records made here live on the stack, which suffices because a raise
 * returns only after its handlers have run; a handler must not keep the pointer. Shortcuts that
 * pass no record deliver a null argument to their handlers.
 */
#include "quorvel/core/events/EventRunner.h"

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "quorvel/core/events/EventManager.h"

namespace Quorvel::Managers::Events {
namespace {

// The links sit in a function-local static, built on first use, so Connect does not depend on the
// initialisation order of other globals.
EventRunner::Links& Connected() {
    static EventRunner::Links links;
    return links;
}

EventManager& Bus() {
    EventManager* bus = EventRunner::CurrentBus();
    if (!bus) throw engine::MissingReference("EventRunner: the registry has no event bus");
    return *bus;
}

} // namespace

void EventRunner::Connect(const Links& links) { Connected() = links; }

// Checks the link itself before calling it, so asking before Connect yields null instead of a call
// through a null pointer; Bus turns that null into an exception.
EventManager* EventRunner::CurrentBus() { return Connected().eventManager ? Connected().eventManager() : nullptr; }

void EventRunner::LevelStart() {
    IntArgs args(engine::Prefs::GetInt("Level", 0));
    Bus().InvokeEvent(EventTypes::LevelStart, &args);
}

void EventRunner::LevelFail() { Bus().InvokeEvent(EventTypes::LevelFail); }

void EventRunner::LevelSuccess() { Bus().InvokeEvent(EventTypes::LevelSuccess); }

void EventRunner::LevelRestart() { Bus().InvokeEvent(EventTypes::LevelRestart); }

void EventRunner::LevelFinish() { Bus().InvokeEvent(EventTypes::LevelFinish); }

void EventRunner::ChangeVibMode(bool vibModeOn) {
    BoolArgs args(vibModeOn);
    Bus().InvokeEvent(EventTypes::VibrationChange, &args);
}

void EventRunner::EarnCurrency(std::int32_t currencyId, std::int32_t amount, bool addIncrementally) {
    CurrencyArgs args(currencyId, amount, addIncrementally);
    Bus().InvokeEvent(EventTypes::CurrencyEarned, &args);
}

bool EventRunner::SpendCurrency(std::int32_t currencyId, std::int32_t amount, bool incremental) {
    if (!Connected().currencyAmount) throw engine::MissingReference("EventRunner: the registry has no currency manager");
    // The balance is compared before anything is raised: with 5 in the purse, spending 5 goes
    // ahead and spending 6 returns false. An id outside the list throws here, so no handler sees
    // it.
    if (Connected().currencyAmount(currencyId) < amount) return false;
    CurrencyArgs args(currencyId, amount, incremental);
    Bus().InvokeEvent(EventTypes::CurrencySpent, &args);
    return true;
}

void EventRunner::LoadSceneStart(bool levelFinish) {
    BoolArgs args(levelFinish);
    Bus().InvokeEvent(EventTypes::LoadSceneStart, &args);
}

void EventRunner::LoadSceneFinish() { Bus().InvokeEvent(EventTypes::LoadSceneFinish); }

void EventRunner::Stationary(Vector3Args* args) { Bus().RunOnStationary(args); }

void EventRunner::HoldStart(Vector3Args* args) { Bus().InvokeEvent(EventTypes::OnHoldStart, args); }

void EventRunner::HoldFinish(Vector3Args* args) { Bus().InvokeEvent(EventTypes::OnHoldFinish, args); }

void EventRunner::PassedScore() { Bus().InvokeEvent(EventTypes::PassedScore); }

} // namespace Quorvel::Managers::Events
