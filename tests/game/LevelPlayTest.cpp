// Each level as the game plays it, headless, through the real manager scene: a player who watches
// the items coming and steers the pan that keeps the scale level under each one (or steers clear)
// wins it, and a finger that never moves loses it by the tilt.

#include <gtest/gtest.h>

#include <memory>

#include "engine/prefs/Prefs.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ScaleController.h"
#include "support/CarefulPlayer.h"
#include "support/GameHarness.h"

namespace {

class LevelPlay : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        RegisterGameplayTypes();
        game.Settings().controllerType = Quorvel::Managers::ControllerType::Swerve;
        engine::Prefs::SetInt("Level", GetParam());
        game.Boot();
        ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
        game.RunFrames(1);
        player = std::make_unique<testing_support::CarefulPlayer>(game);
        ASSERT_NE(player->move, nullptr);
        ASSERT_NE(player->scale, nullptr) << "the runner carries no scale";
        scale = player->scale;
    }
    void Play(bool steer, float seconds) { player->Play(steer, seconds); }

    testing_support::GameHarness game;
    std::unique_ptr<testing_support::CarefulPlayer> player;
    ScaleController* scale = nullptr;
};

TEST_P(LevelPlay, SteeringWellWinsTheLevelAndMovesOnToTheNext) {
    Play(true, 80.0f);
    EXPECT_EQ(game.events->Count("LevelFail"), 0) << "tilt " << scale->currentfloat;
    EXPECT_GE(scale->Cubbies[0]->TotalMass + scale->Cubbies[1]->TotalMass, 3.0f)
        << "a good player catches what keeps the scale level, not only steers clear";
    EXPECT_EQ(game.events->Count("LevelSuccess"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Level"), GetParam() + 1);
}

TEST_P(LevelPlay, AFingerThatNeverMovesLosesByTheTilt) {
    Play(false, 80.0f);
    EXPECT_EQ(game.events->Count("LevelFail"), 1);
    EXPECT_EQ(game.events->Count("LevelSuccess"), 0);
    EXPECT_EQ(engine::Prefs::GetInt("Level"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(EachLevel, LevelPlay, testing::Values(0, 1, 2));

} // namespace
