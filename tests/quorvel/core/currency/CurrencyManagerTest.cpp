/*
 * Runs a CurrencyManager, loaded from an authored asset, against events raised on an EventManager,
 * and compares the balance in memory with the integer kept in Prefs. The fixture opens the
 * preference folder and initializes the bus; a test then loads the manager and hands it that bus
 * before raising anything. A currency's id is its position in the authored list, so the id in an
 * event, the index into the manager's list and the number in the stored key agree. Refused events
 * and a manager destroyed while its bus lives on are covered at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Resources.h"
#include "prefs/TempFolder.h"
#include "quorvel/core/currency/CurrencyManager.h"
#include "quorvel/core/events/EventManager.h"
#include "scene/SceneTestSupport.h"

namespace {

using engine::Prefs;
using Quorvel::Managers::CurrencyManager;
using Quorvel::Managers::Currencies::Currency;
using namespace Quorvel::Managers::Events;

class CurrencyTest : public scene_tests::TempAssets {
protected:
    // The members are constructed before this body runs, so the folder already has a path. The
    // manager type is registered here because Load names it only as text inside the asset.
    CurrencyTest() {
        Prefs::UseFolder(prefsFolder.Path());
        engine::RegisterType<CurrencyManager>();
        bus.Initialize();
    }
    // A destructor body runs before the members are destroyed, so Prefs is closed while its
    // temporary folder object still exists.
    ~CurrencyTest() override { Prefs::Close(); }

    // A coin that persists and a per-level star, as authored.
    CurrencyManager& Load() {
        // The list order gives the ids: the coin is 0 and the star is 1. Only the star sets
        // resetOnLevelChange.
        Write("Managers/Currencies.asset", R"({"type": "Quorvel.Managers.CurrencyManager", "fields": {"currencies": [
                {"currencySign": "$", "currencyAmount": 50},
                {"currencySign": "*", "currencyAmount": 5, "resetOnLevelChange": true}]}})");
        return *engine::Resources::Load<CurrencyManager>("Managers/Currencies.asset");
    }

    // The record can live on the stack because InvokeEvent calls its handlers before it returns.
    void Earn(std::int32_t id, std::int32_t amount) {
        CurrencyArgs args(id, amount, false);
        bus.InvokeEvent(EventTypes::CurrencyEarned, &args);
    }
    void Spend(std::int32_t id, std::int32_t amount) {
        CurrencyArgs args(id, amount, false);
        bus.InvokeEvent(EventTypes::CurrencySpent, &args);
    }
    void LevelLoaded() {
        LevelLoadedArgs args(1, 10, true, true, false);
        bus.InvokeEvent(EventTypes::LevelLoaded, &args);
    }

    testing_support::TempFolder prefsFolder;
    EventManager bus;
};

// Stored balances are found by these exact strings, so a changed format, such as padding the id,
// would make existing balances read as absent.
TEST(CurrencyKeys, AreCurrencyFollowedByTheIdInDecimal) {
    EXPECT_EQ(Currency::PrefKey(0), "Currency0");
    EXPECT_EQ(Currency::PrefKey(1), "Currency1");
    EXPECT_EQ(Currency::PrefKey(12), "Currency12");
    EXPECT_EQ(Currency::PrefKey(305), "Currency305");
}

TEST_F(CurrencyTest, ANewInstallationStartsPersistentCurrenciesAtZeroAndPerLevelOnesAtTheirAuthoredValue) {
    CurrencyManager& manager = Load();
    manager.Initialize(bus);
    EXPECT_EQ(manager.currencies[0].currencyAmount, 0) << "the authored 50 is replaced by the absent store value";
    EXPECT_EQ(manager.currencies[0].CurrencyId(), 0);
    EXPECT_EQ(manager.currencies[1].currencyAmount, 5);
    EXPECT_EQ(manager.currencies[1].CurrencyId(), 1);
    EXPECT_EQ(manager.currencies[0].currencySign, "$");

    // The star goes from its authored 5 to 8. The default of -1 would come back if nothing had
    // been stored.
    Earn(1, 3);
    EXPECT_EQ(manager.currencies[1].currencyAmount, 8);
    EXPECT_EQ(Prefs::GetInt("Currency1", -1), 8) << "per-level balances are written too";
    // The level load sets the star to 0, not back to the authored 5, and stores that too.
    LevelLoaded();
    EXPECT_EQ(manager.currencies[1].currencyAmount, 0);
    EXPECT_EQ(Prefs::GetInt("Currency1", -1), 0);
}

TEST_F(CurrencyTest, EarningAndSpendingStoreTheBalanceAndTheNextRunLoadsIt) {
    CurrencyManager& manager = Load();
    manager.Initialize(bus);
    Earn(0, 5);
    Earn(0, 5);
    EXPECT_EQ(Prefs::GetInt("Currency0"), 10);
    // The balance runs 10 - 4 = 6, then 6 - 10 = -4: the spend handler subtracts without asking
    // whether the balance covers it.
    Spend(0, 4);
    EXPECT_EQ(Prefs::GetInt("Currency0"), 6);
    Spend(0, 10);
    EXPECT_EQ(manager.currencies[0].currencyAmount, -4) << "only EventRunner.SpendCurrency checks the balance";
    LevelLoaded();
    EXPECT_EQ(manager.currencies[0].currencyAmount, -4) << "a level load leaves a persistent balance alone";

    // The 42 differs from both authored amounts, so it shows which currency takes its balance from
    // the store.
    Prefs::SetInt("Currency0", 42);
    Prefs::SetInt("Currency1", 42);
    // A new run is imitated by replacing both the manager and the bus; the preference folder is
    // what carries over.
    engine::Object::DestroyImmediate(&manager);
    EventManager nextBus;
    nextBus.Initialize();
    CurrencyManager& next = Load();
    next.Initialize(nextBus);
    EXPECT_EQ(next.currencies[0].currencyAmount, 42);
    EXPECT_EQ(next.currencies[1].currencyAmount, 5) << "a per-level balance is never read back";
}

TEST_F(CurrencyTest, BalancesSaturateAtTheThirtyTwoBitLimits) {
    struct Case {
        std::int32_t start;
        bool earn;
        std::int32_t amount;
        std::int32_t expected;
    };
    // Some rows pass the limit and some only reach it. Spending INT_MIN from 0 gives 2147483648,
    // one more than INT_MAX, so it is clamped; negating the amount in 32 bits would overflow.
    // Spending INT_MAX from -1 gives exactly INT_MIN. The last row shows that a negative earning
    // lowers the balance: 100 - 30 = 70.
    const Case cases[] = {
        {INT_MAX - 1, true, 5, INT_MAX},  {INT_MAX, true, INT_MAX, INT_MAX}, {INT_MIN + 1, false, 5, INT_MIN},
        {0, false, INT_MIN, INT_MAX},     {-1, false, INT_MAX, INT_MIN},     {0, true, INT_MIN, INT_MIN},
        {INT_MAX, false, 1, INT_MAX - 1}, {100, true, -30, 70},
    };
    CurrencyManager& manager = Load();
    manager.Initialize(bus);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.earn ? " earns " : " spends ") << c.amount);
        // The handler works from this field and not from the stored number, so setting it makes
        // each row independent of the one before.
        manager.currencies[0].currencyAmount = c.start;
        c.earn ? Earn(0, c.amount) : Spend(0, c.amount);
        EXPECT_EQ(manager.currencies[0].currencyAmount, c.expected);
        EXPECT_EQ(Prefs::GetInt("Currency0"), c.expected);
    }
}

TEST_F(CurrencyTest, HandlersRunBeforeLaterOnesAndRejectBadRecordsWithoutTouchingTheBalance) {
    CurrencyManager& manager = Load();
    manager.Initialize(bus);
    std::vector<std::int32_t> shown;
    bus.Register(EventTypes::CurrencyEarned,
                 EventHandler::Static("panel", [&](EventArgs*) { shown.push_back(manager.currencies[0].currencyAmount); }),
                 false);
    Earn(0, 7);
    EXPECT_THAT(shown, testing::ElementsAre(7)) << "a counter registered later sees the new balance";

    // The bus logs each refusal by its handler and goes on.
    engine::LogCapture log;
    // Four refusals follow: no record, a record of another type, and ids 2 and -1, which lie just
    // outside the valid range of 0 to 1.
    bus.InvokeEvent(EventTypes::CurrencyEarned, nullptr);
    BoolArgs wrong(true);
    bus.InvokeEvent(EventTypes::CurrencySpent, &wrong);
    Earn(2, 1);
    Spend(-1, 1);
    EXPECT_THAT(log.Texts(engine::LogLevel::Error),
                testing::ElementsAre(testing::HasSubstr("the event carries no record; a CurrencyArgs was expected"),
                                     testing::HasSubstr("another record than the expected CurrencyArgs"),
                                     testing::HasSubstr("currency id 2 is outside its 2 currencies"),
                                     testing::HasSubstr("currency id -1 is outside its 2 currencies")));
    // The panel listens to CurrencyEarned only, so it hears the first earning, the raise without a
    // record and the earning for id 2. The two refused spends do not reach it.
    EXPECT_THAT(shown, testing::ElementsAre(7, 7, 7)) << "the counter after it still heard each earning";
    EXPECT_EQ(manager.currencies[0].currencyAmount, 7);
    // An id out of range is refused before anything is stored, so no key appears for it.
    EXPECT_FALSE(Prefs::HasKey("Currency2"));
    EXPECT_FALSE(Prefs::HasKey("Currency-1"));
}

TEST_F(CurrencyTest, AResetOfADestroyedManagerIsSkipped) {
    CurrencyManager& manager = Load();
    manager.Initialize(bus);
    // This stores 8 for the star. A reset would write 0 over it, so finding 8 after the level load
    // proves that the handler did not run.
    Earn(1, 3);
    engine::Object::DestroyImmediate(&manager);
    LevelLoaded();
    EXPECT_EQ(Prefs::GetInt("Currency1"), 8) << "the bus holds the manager weakly and no longer calls it";
}

} // namespace
