// Each shipped level as the game plays it, headless, through the real manager scene, with the
// reference players of game/bot steering by touches alone: a careful catcher wins and is paid for
// what it carried to the boat, a dodger wins with next to nothing, a finger that never moves loses by the tilt
// with the meter warning first and nothing credited, and a runner held at either edge of its band
// never stands still before the finish.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/bot/PlayLevel.h"
#include "game/gameplay/ScaleController.h"
#include "game/gameplay/hud/TiltMeter.h"
#include "quorvel/core/currency/CurrencyManager.h"
#include "support/GameHarness.h"

namespace {

int Balance(testing_support::GameHarness& game) { return game.Registry().CurrencyManager()->At(0).currencyAmount; }

class LevelPlay : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        engine::Prefs::SetInt("Level", GetParam());
        game.Boot();
        ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
        game.RunFrames(1);
    }
    bot::RunResult Play(bot::Player& player, const bot::PlayLimits& limits = {}) {
        return bot::PlayLevel(player, [this] { game.RunFrames(1); }, limits);
    }

    testing_support::GameHarness game;
};

TEST_P(LevelPlay, ACarefulCatcherWinsIsPaidForWhatItCarriedAndMovesOnToTheNext) {
    const auto player = bot::MakeBot();
    bot::PlayLimits limits;
    limits.trace = true;
    const bot::RunResult result = Play(*player, limits);
    std::string trace;
    for (const std::string& line : result.trace) trace += line + "\n";
    ASSERT_EQ(result.outcome, bot::Outcome::Won) << bot::OutcomeName(result.outcome) << ":\n" << trace;
    EXPECT_GE(result.delivered, 1) << "of " << result.items;
    EXPECT_GE(result.stars, 1);
    EXPECT_GT(result.coins, 0);
    EXPECT_EQ(Balance(game), result.coins) << "every coin earned has landed on the counter";
    EXPECT_EQ(engine::Prefs::GetInt("Currency0"), result.coins);
    EXPECT_EQ(engine::Prefs::GetInt("Level"), GetParam() + 1);
}

// Steering clear of everything wins a level but earns next to nothing: on the first level, with no
// thrower, puller or tight corner to push an item into a pan, nothing at all; after it, at most the
// odd item it could not avoid, never the two stars that catching earns.
TEST_P(LevelPlay, ADodgerWinsButEarnsNextToNothing) {
    const auto player = bot::MakeDodger();
    bot::PlayLimits limits;
    limits.trace = true;
    const bot::RunResult result = Play(*player, limits);
    std::string trace;
    for (const std::string& line : result.trace) trace += line + "\n";
    ASSERT_EQ(result.outcome, bot::Outcome::Won) << bot::OutcomeName(result.outcome);
    EXPECT_LE(result.delivered, GetParam() == 0 ? 0 : 2) << trace;
    EXPECT_LE(result.stars, GetParam() == 0 ? 0 : 1) << trace;
    EXPECT_EQ(Balance(game), result.coins) << "what it did deliver is paid, and nothing else";
}

// The meter is read every frame: it must have warned in some frame before the one that fails.
TEST_P(LevelPlay, AFingerThatNeverMovesLosesByTheTiltAfterTheMeterWarnedAndEarnsNothing) {
    const TiltMeter* meter = engine::World::Current().FindObjectOfType<TiltMeter>();
    ASSERT_NE(meter, nullptr);
    const auto player = bot::MakeIdleFinger();
    bool warned = false, warnedBeforeTheFail = false;
    const bot::RunResult result = bot::PlayLevel(*player, [&] {
        warned = warned || meter->Warning();
        game.RunFrames(1);
        if (game.events->Count("LevelFail") > 0 && !warnedBeforeTheFail) warnedBeforeTheFail = warned;
    });
    EXPECT_EQ(result.outcome, bot::Outcome::Lost);
    EXPECT_TRUE(warnedBeforeTheFail) << "the tilt went to the bound with no warning on the meter";
    game.RunSeconds(3.0);
    EXPECT_EQ(Balance(game), 0);
    EXPECT_EQ(engine::Prefs::GetInt("Level"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(EachLevel, LevelPlay, testing::Values(0, 1, 2));

class HeldAtAnEdge : public testing::TestWithParam<std::tuple<int, int>> {};

// The road, not the balance, is under test here: the scale is made unable to tip (its gain set to
// 0) so that the held runner goes on to the finish whatever it carries.
TEST_P(HeldAtAnEdge, NeverStandsStillBeforeTheFinish) {
    const auto [level, side] = GetParam();
    testing_support::GameHarness game;
    engine::Prefs::SetInt("Level", level);
    game.Boot();
    ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
    game.RunFrames(1);
    bot::LevelView::Find().scale->percentage = 0.0f;
    const auto player = bot::MakeHeldFinger(side);
    bot::PlayLimits limits;
    limits.stallSeconds = 1.0f;
    limits.afterWin = 0.0f;
    const bot::RunResult result = bot::PlayLevel(*player, [&game] { game.RunFrames(1); }, limits);
    EXPECT_EQ(result.outcome, bot::Outcome::Won) << bot::OutcomeName(result.outcome) << " after " << result.seconds << " s";
    EXPECT_LT(result.longestStand, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(EachLevelAndSide, HeldAtAnEdge, testing::Combine(testing::Values(0, 1, 2), testing::Values(-1, 1)));

} // namespace
