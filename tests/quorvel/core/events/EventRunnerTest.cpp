/*
 * Checks the EventRunner shortcuts against a real EventManager. The fixture connects the runner to
 * two plain functions, one returning the bus and one returning a currency's balance, and both read
 * file-level variables, so a test changes what the shortcuts see by assigning those variables.
 * Recording handlers on the bus turn a raise into a line of text, and a test takes the collected
 * lines and compares them. The variables outlive a single test, so the fixture's constructor sets
 * them again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "prefs/TempFolder.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/events/EventRunner.h"

using namespace Quorvel::Managers::Events;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The registry as the shortcuts see it.
EventManager* registryBus = nullptr;
// Indexed by currency id. The fixture fills it with 10 for currency 0 and 0 for currency 1.
std::vector<std::int32_t> balances;

EventManager* CurrentBus() { return registryBus; }
// An id past the table makes at() throw std::out_of_range, and a negative id turns into a huge
// index and throws as well. The spending test expects this exception to come out through
// SpendCurrency.
std::int32_t Balance(std::int32_t currencyId) { return balances.at(static_cast<std::size_t>(currencyId)); }

// Tries the known record types in turn. A CurrencyArgs of 1, 25 and true gives "1,25,true"; vector
// parts are cut to whole numbers, so 1.9 would read as 1.
std::string Describe(EventArgs* args) {
    if (!args) return "none";
    if (auto* flag = dynamic_cast<BoolArgs*>(args)) return flag->value ? "true" : "false";
    if (auto* number = dynamic_cast<IntArgs*>(args)) return std::to_string(number->value);
    if (auto* currency = dynamic_cast<CurrencyArgs*>(args))
        return std::to_string(currency->currencyId) + "," + std::to_string(currency->changeAmount) + "," +
               (currency->addIncrementally ? "true" : "false");
    if (auto* vector = dynamic_cast<Vector3Args*>(args))
        return std::to_string(static_cast<int>(vector->x)) + "," + std::to_string(static_cast<int>(vector->y)) + "," +
               std::to_string(static_cast<int>(vector->z));
    return "other";
}

class Shortcuts : public testing::Test {
protected:
    Shortcuts() {
        engine::Prefs::UseFolder(prefsFolder.Path());
        bus.Initialize();
        registryBus = &bus;
        balances = {10, 0};
        EventRunner::Connect({&CurrentBus, &Balance});
        Listen(bus, raised);
    }
    // This body runs before the members are destroyed, so the runner and registryBus let go of the
    // bus while it still exists, and Prefs closes while its temporary folder is still there.
    ~Shortcuts() override {
        EventRunner::Connect({});
        registryBus = nullptr;
        engine::Prefs::Close();
    }

    // Records "<kind> <record>" for every raise of every kind on `target`, and "fast <record>" for the
    // fast channel.
    static void Listen(EventManager& target, std::vector<std::string>& into) {
        for (std::int32_t kind = 0; kind < kEventTypeCount; ++kind) {
            const auto type = static_cast<EventTypes>(kind);
            // The list is captured by reference and must outlive any raise on the target, while
            // the kind is copied because it ends with the loop step.
            target.Register(type, EventHandler::Static("record", [&into, type](EventArgs* args) {
                                into.push_back(EventTypeName(type) + " " + Describe(args));
                            }),
                            false);
        }
        target.RegisterOnStationary(
            EventHandler::Static("record", [&into](EventArgs* args) { into.push_back("fast " + Describe(args)); }), false);
    }

    // The swap leaves the list empty, so a check sees only what was raised since the one before.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(raised);
        return out;
    }

    testing_support::TempFolder prefsFolder;
    EventManager bus;
    std::vector<std::string> raised;
};

TEST_F(Shortcuts, EachRaisesItsKindWithItsRecord) {
    Vector3Args press(1, 2, 3);
    const struct {
        std::function<void()> shortcut;
        const char* raised;
    } cases[] = {
        {[] { EventRunner::LevelFail(); }, "LevelFail none"},
        {[] { EventRunner::LevelSuccess(); }, "LevelSuccess none"},
        {[] { EventRunner::LevelRestart(); }, "LevelRestart none"},
        {[] { EventRunner::LevelFinish(); }, "LevelFinish none"},
        {[] { EventRunner::ChangeVibMode(true); }, "VibrationChange true"},
        {[] { EventRunner::EarnCurrency(1, 25, true); }, "CurrencyEarned 1,25,true"},
        {[] { EventRunner::LoadSceneStart(false); }, "LoadSceneStart false"},
        {[] { EventRunner::LoadSceneFinish(); }, "LoadSceneFinish none"},
        {[&] { EventRunner::HoldStart(&press); }, "OnHoldStart 1,2,3"},
        {[&] { EventRunner::HoldFinish(&press); }, "OnHoldFinish 1,2,3"},
        {[] { EventRunner::PassedScore(); }, "PassedScore none"},
        {[&] { EventRunner::Stationary(&press); }, "fast 1,2,3"},
    };
    for (const auto& c : cases) {
        c.shortcut();
        EXPECT_THAT(Take(), ElementsAre(c.raised));
    }
}

TEST_F(Shortcuts, LevelStartCarriesTheStoredLevel) {
    EventRunner::LevelStart();
    engine::Prefs::SetInt("Level", 4);
    EventRunner::LevelStart();
    EXPECT_THAT(Take(), ElementsAre("LevelStart 0", "LevelStart 4"));
}

TEST_F(Shortcuts, SpendingRaisesOnlyWhatTheBalanceCovers) {
    EXPECT_TRUE(EventRunner::SpendCurrency(0, 10, false));
    EXPECT_THAT(Take(), ElementsAre("CurrencySpent 0,10,false"));
    // Nothing on this bus lowers the table, so currency 0 still holds 10. A spend equal to the
    // balance passed above, and 11 is refused without a raise.
    EXPECT_FALSE(EventRunner::SpendCurrency(0, 11, true));
    EXPECT_THROW(EventRunner::SpendCurrency(2, 1, false), std::out_of_range);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Shortcuts, StationaryReachesNothingWhenTheFastChannelIsEmpty) {
    EventManager quiet;
    quiet.Initialize();
    // This handler sits under the OnStationary kind, not in the fast channel, so Stationary must
    // pass it by.
    quiet.Register(EventTypes::OnStationary, EventHandler::Static("keyed", [this](EventArgs*) { raised.push_back("keyed"); }),
                   false);
    registryBus = &quiet;
    Vector3Args drag;
    EventRunner::Stationary(&drag);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Shortcuts, TheBusIsLookedUpAtEachCall) {
    EventManager second;
    second.Initialize();
    std::vector<std::string> onSecond;
    Listen(second, onSecond);

    registryBus = &second;
    EventRunner::LevelFail();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_THAT(onSecond, ElementsAre("LevelFail none"));

    registryBus = nullptr;
    EXPECT_THROW(EventRunner::LevelFail(), engine::MissingReference);
    // Here the lookup function itself is gone, whereas above it was there and returned null. Both
    // cases must end in the same exception.
    EventRunner::Connect({});
    EXPECT_THROW(EventRunner::LevelSuccess(), engine::MissingReference);
    EXPECT_THROW(EventRunner::SpendCurrency(0, 1, false), engine::MissingReference);
}

} // namespace
