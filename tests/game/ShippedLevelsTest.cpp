// Every shipped level, played through the real manager scene with touches alone: the bot wins it
// with two stars or more, and neither a finger pressed once and left in the middle nor one held at
// either edge of the band wins it. One game a level: the losing fingers play first, each level retried
// after its loss (which plays it as afresh as a new game would), then the bot.

#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/Prefs.h"
#include "game/bot/PlayLevel.h"
#include "quorvel/core/events/EventRunner.h"
#include "support/GameHarness.h"

namespace {

constexpr int kShippedLevels = 20;

class ShippedLevel : public testing::TestWithParam<int> {};

TEST_P(ShippedLevel, TheBotWinsWithTwoStarsAndAnIdleOrHeldFingerLoses) {
    testing_support::GameHarness game;
    ASSERT_EQ(static_cast<int>(game.Levels().scenes.size()), kShippedLevels);
    engine::Prefs::SetInt("Level", GetParam());
    game.Boot();
    bot::PlayLimits limits;
    limits.afterWin = 2.0f;
    int loads = 0;
    const auto play = [&](bot::Player& player) {
        ++loads;
        for (int frame = 0; frame < 900 && game.events->Count("LevelLoaded") < loads; ++frame) game.RunFrames(1);
        EXPECT_EQ(game.events->Count("LevelLoaded"), loads) << "the level came in";
        game.RunFrames(1);
        return bot::PlayLevel(player, [&game] { game.RunFrames(1); }, limits);
    };
    const std::unique_ptr<bot::Player> losers[] = {bot::MakeIdleFinger(), bot::MakeHeldFinger(-1), bot::MakeHeldFinger(1)};
    for (const auto& player : losers) {
        const bot::RunResult result = play(*player);
        EXPECT_EQ(result.outcome, bot::Outcome::Lost) << player->Name() << ": " << bot::Describe(result);
        if (result.outcome != bot::Outcome::Lost) return;
        Quorvel::Managers::Events::EventRunner::LoadSceneStart(false);
    }
    const auto theBot = bot::MakeBot();
    const bot::RunResult result = play(*theBot);
    EXPECT_EQ(result.outcome, bot::Outcome::Won) << bot::Describe(result);
    EXPECT_GE(result.stars, 2) << bot::Describe(result);
    EXPECT_GE(result.seconds, 30.0f);
    EXPECT_LE(result.seconds, 60.0f);
}

INSTANTIATE_TEST_SUITE_P(EachOfTheTwenty, ShippedLevel, testing::Range(0, kShippedLevels),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param + 1); });

} // namespace
