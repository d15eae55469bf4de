// The reference players on the shipped levels, through the real manager scene and touches alone.

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "game/bot/PlayLevel.h"
#include "game/gameplay/ScaleController.h"
#include "support/GameHarness.h"

namespace {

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
    const bot::RunResult result = bot::PlayLevel(*player, [&game] { game.RunFrames(1); }, {120.0f, 1.0f});
    EXPECT_EQ(result.outcome, bot::Outcome::Won) << bot::OutcomeName(result.outcome) << " after " << result.seconds << " s";
    EXPECT_LT(result.longestStand, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(EachLevelAndSide, HeldAtAnEdge, testing::Combine(testing::Values(0, 1, 2), testing::Values(-1, 1)));

} // namespace
