// What the game keeps and sells, and what it tells the player, through the real manager scene: coins a
// careful catcher earned are there after the game is started again, the shop refuses a colour the
// balance cannot cover and keeps a bought one across a restart, a fail stings, shakes and buzzes, and
// the hand comes back whenever the runner stands.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Haptics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Resources.h"
#include "game/bot/PlayLevel.h"
#include "game/gameplay/hud/HoldToRunHint.h"
#include "game/gameplay/rewards/LevelRewards.h"
#include "game/gameplay/shop/RunnerColours.h"
#include "game/gameplay/shop/ShopPanel.h"
#include "prefs/TempFolder.h"
#include "quorvel/core/currency/CurrencyManager.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/movement/ChaseCam.h"
#include "quorvel/services/audio/AudioManager.h"
#include "quorvel/ui/menu/MenuManager.h"
#include "quorvel/ui/panels/TutorialPanel.h"
#include "support/GameHarness.h"

namespace {

using Quorvel::Managers::MainManager;
using Quorvel::Managers::Events::EventRunner;

int Balance() { return MainManager::Instance()->CurrencyManager()->At(0).currencyAmount; }

ShopPanel& Shop() {
    auto* shop = engine::World::Current().FindObjectOfType<ShopPanel>(true);
    if (!shop) throw std::runtime_error("the menu has no shop");
    return *shop;
}

// Whether the library's effect of this name is sounding now.
bool Sounding(const std::string& name) {
    for (const auto& entry : MainManager::Instance()->AudioManager()->audioLibrary->AudioData())
        if (entry.AudioName() == name) return entry.Source() && entry.Source()->IsPlaying();
    return false;
}

TEST(Earnings, CoinsACarefulCatcherEarnedAreThereWhenTheGameStartsAgain) {
    testing_support::TempFolder folder;
    int earned = 0;
    {
        bot::HeadlessGame game(folder.Path());
        game.Boot(0);
        const auto player = bot::MakeBot();
        const Quorvel::Managers::MenuManager& menu = *MainManager::Instance()->MenuManager();
        bool jingle = false;
        const bot::RunResult result = bot::PlayLevel(*player, [&] {
            const bool won = menu.youWin;
            game.RunFrames(1);
            if (!won && menu.youWin) jingle = Sounding("Win");
        });
        ASSERT_EQ(result.outcome, bot::Outcome::Won);
        EXPECT_TRUE(jingle) << "a win plays its jingle";
        earned = result.coins;
        EXPECT_GT(earned, 0);
        EXPECT_EQ(Balance(), earned);
    }
    bot::HeadlessGame again(folder.Path());
    again.Boot(1);
    EXPECT_EQ(Balance(), earned);
    // The new level starts its own count.
    EXPECT_EQ(LevelRewards::Find()->Coins(), 0);
}

TEST(Shop, ARefusedColourCostsNothingAndABoughtOneIsKeptAndWornAcrossARestart) {
    testing_support::TempFolder folder;
    // A copy: the assets go with the first game.
    RunnerColour mint;
    {
        bot::HeadlessGame game(folder.Path());
        game.Boot(0);
        ShopPanel& shop = Shop();
        const RunnerColours& colours = *shop.colours;
        ASSERT_GE(colours.colours.size(), 3u);
        mint = colours.colours[1];
        shop.Open();
        game.RunFrames(30);
        EXPECT_TRUE(shop.GetSceneObject().ActiveSelf());

        const RunnerShop::Result refused = shop.Pick(2);
        EXPECT_EQ(refused.outcome, RunnerShop::Outcome::TooDear);
        EXPECT_EQ(shop.message->GetText(), refused.message);
        EXPECT_NE(refused.message.find(std::to_string(colours.colours[2].price)), std::string::npos) << refused.message;
        EXPECT_EQ(Balance(), 0);
        EXPECT_EQ(RunnerShop(colours).Worn(), 0u);

        EventRunner::EarnCurrency(0, mint.price + 10, false);
        const RunnerShop::Result bought = shop.Pick(1);
        EXPECT_EQ(bought.outcome, RunnerShop::Outcome::Bought) << bought.message;
        EXPECT_EQ(Balance(), 10);
        EXPECT_EQ(colours.body->GetMainColor(), mint.color);
        // Worn again, an owned colour costs nothing.
        EXPECT_EQ(shop.Pick(0).outcome, RunnerShop::Outcome::Worn);
        EXPECT_EQ(shop.Pick(1).outcome, RunnerShop::Outcome::Worn);
        EXPECT_EQ(Balance(), 10);
        shop.Close();
        game.RunFrames(30);
        EXPECT_FALSE(shop.GetSceneObject().ActiveSelf());
    }
    // Another colour on the shared material, as a fresh start of the process would have it.
    engine::Resources::Load<RunnerColours>("data/RunnerColours.asset")->body->SetMainColor(engine::Color::black);
    bot::HeadlessGame again(folder.Path());
    again.Boot(0);
    const RunnerColours& colours = *Shop().colours;
    EXPECT_TRUE(RunnerShop(colours).Owned(1));
    EXPECT_EQ(RunnerShop(colours).Worn(), 1u);
    EXPECT_EQ(colours.body->GetMainColor(), mint.color) << "the worn colour is on the runner when the level loads";
    EXPECT_EQ(Balance(), 10);
}

TEST(Shop, AStoredListThatIsNotOneOfNamesOwnsOnlyTheFirstColour) {
    testing_support::GameHarness game;
    engine::Prefs::SetString(RunnerShop::kOwnedKey, R"({"not": "a list"})");
    engine::Prefs::SetString(RunnerShop::kWornKey, "Night");
    engine::LogCapture log;
    game.Boot();
    ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
    const RunnerShop shop(*Shop().colours);
    EXPECT_TRUE(shop.Owned(0));
    EXPECT_FALSE(shop.Owned(1));
    EXPECT_EQ(shop.Worn(), 0u) << "a colour not owned is not worn";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"ShopOwned\" is not a list of colour names"));
}

TEST(Feedback, AFailStingsShakesTheCameraAndBuzzesWhenVibrationIsOn) {
    testing_support::GameHarness game;
    game.Boot();
    ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
    game.RunFrames(1);
    const auto player = bot::MakeIdleFinger();
    const bot::RunResult result = bot::PlayLevel(*player, [&game] { game.RunFrames(1); });
    ASSERT_EQ(result.outcome, bot::Outcome::Lost);
    EXPECT_TRUE(Sounding("Fail"));
    auto* camera = engine::World::Current().FindObjectOfType<Quorvel::Utility::ChaseCam>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->IsShaking());
    EXPECT_EQ(engine::Haptics::Current().Requests(), 1);
    game.RunSeconds(1.0);
    EXPECT_FALSE(camera->IsShaking()) << "the shake is short and settles";
}

// Before the start the tutorial shows itself; after a release in play the hint shows it, and a press
// hides it again within a frame.
TEST(Feedback, TheHandComesBackWheneverTheRunnerStandsAndGoesAtThePress) {
    testing_support::GameHarness game;
    game.Boot();
    ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
    engine::SceneObject& hand = game.Registry().MenuManager()->TutorialPanel()->GetSceneObject();
    game.RunFrames(30);
    EXPECT_TRUE(hand.ActiveSelf()) << "at the start";
    bot::Finger finger;
    finger.Down(540);
    game.RunFrames(1);
    EXPECT_FALSE(hand.ActiveSelf()) << "within a frame of the first press";
    game.RunSeconds(1.0);
    finger.Up();
    game.RunFrames(2);
    EXPECT_TRUE(hand.ActiveSelf()) << "the runner stands after a release";
    finger.Down(540);
    game.RunFrames(1);
    EXPECT_FALSE(hand.ActiveSelf()) << "within a frame of the next press";
}

} // namespace
