// Whole rounds of the game through the real manager scene, driven by fingers on the real buttons: a
// win and the next level, a fail and a retry, and a restart from the settings panel.

#include <gmock/gmock.h>

#include "engine/runtime/Clock.h"
#include "quorvel/core/events/EventRunner.h"
#include "ui/MenuSupport.h"

namespace {

using Quorvel::Managers::Events::EventRunner;
using testing::ElementsAre;

// Plays a round by raising its result or tapping a button, then checks both what is on screen and
// the order of events that led there. The iris is read by its width: zero is closed, OpenWidth()
// is fully open. Each test empties the event log before the tap that starts the reload, since the
// waits and the order checks read the log from its beginning.
class MenuCycle : public menu_tests::MenuTest {
protected:
    engine::ui::RectTransform& Opening() {
        return *Menu().LoadingPanel()->looneyToons->looneyToonsTransition;
    }
    float OpenWidth() { return Menu().LoadingPanel()->looneyToons->OpenWidth(); }
    // The raises after `first`, in order, of the kinds a round goes through.
    std::vector<std::string> RoundAfter(const std::string& first) {
        // Copies everything from the first match onward and leaves out only OnStationary. Any
        // other unexpected raise stays in the list and fails the exact comparison in the tests.
        std::vector<std::string> out;
        bool started = false;
        for (const std::string& text : game.events->Texts()) {
            started = started || text == first;
            if (started && text != "OnStationary") out.push_back(text);
        }
        return out;
    }
};

TEST_F(MenuCycle, AWinShowsTheWinPanelAndItsNextButtonClosesTheIrisIntoTheNextLevel) {
    Boot();
    game.RunSeconds(1.5);
    // The iris must start fully open, or the narrower width checked later would not show that it
    // closes.
    ASSERT_EQ(Opening().GetSizeDelta().x, OpenWidth());
    engine::SceneObject& settingsButton = *GamePanel().settingsButton;
    EXPECT_TRUE(settingsButton.ActiveSelf());
    EXPECT_EQ(TextOf(GamePanel().levelText->GetSceneObject()), "Level 1");

    EventRunner::LevelSuccess();
    // No frame has run since the raise, so the button must be hidden while the event is being
    // handled.
    EXPECT_FALSE(settingsButton.ActiveSelf()) << "the settings button waits for nothing";
    const float delay = game.Settings().successPanelAppearTime;
    // Stops 0.1 s before the panel is due; the next 0.6 s ends 0.5 s after that, leaving time for
    // it to appear.
    game.RunSeconds(delay - 0.1);
    EXPECT_FALSE(WinPanel().GetSceneObject().ActiveSelf());
    game.RunSeconds(0.6);
    ASSERT_TRUE(Shown(WinPanel()));
    EXPECT_FALSE(GamePanel().GetSceneObject().ActiveSelf());
    EXPECT_EQ(TextOf(Part(WinPanel(), "Card/LevelText")), "Level 1");

    // RunUntilRaised returns at once when the log already holds the text, so a LoadSceneFinish
    // left from booting would end the wait below too early.
    game.events->Clear();
    Tap(Part(WinPanel(), "Card/NextButton"));
    ASSERT_EQ(game.events->Count("LoadSceneStart(true)"), 1);
    game.RunFrames(5);
    EXPECT_LT(Opening().GetSizeDelta().x, OpenWidth()) << "the iris closes";
    // The wait stops on the very frame that raised LevelFinish, so the width read next is the one
    // at which the level ended.
    ASSERT_TRUE(game.RunUntilRaised("LevelFinish"));
    EXPECT_EQ(Opening().GetSizeDelta().x, 0.0f) << "the level ends behind a closed iris";
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(1)"));
    ASSERT_TRUE(game.RunUntilRaised("LoadSceneFinish"));
    game.RunSeconds(1.0);

    EXPECT_THAT(RoundAfter("LoadSceneStart(true)"),
                ElementsAre("LoadSceneStart(true)", "LevelFinish", "LevelStart(1)", "LevelLoaded", "LoadSceneFinish"));
    EXPECT_EQ(Opening().GetSizeDelta().x, OpenWidth()) << "the iris opens on the next level";
    EXPECT_TRUE(Shown(GamePanel()));
    EXPECT_FALSE(WinPanel().GetSceneObject().ActiveSelf());
    EXPECT_TRUE(settingsButton.ActiveSelf());
    // Events count levels from 0 and the panel from 1: LevelStart(1) shows as "Level 2", with "3"
    // as the one after it.
    EXPECT_EQ(TextOf(GamePanel().levelText->GetSceneObject()), "Level 2");
    EXPECT_EQ(TextOf(GamePanel().nextLevelText->GetSceneObject()), "3");
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

TEST_F(MenuCycle, AFailShowsTheFailPanelAndItsRetryButtonPlaysTheSameLevelAgain) {
    Boot();
    game.RunSeconds(1.5);
    EventRunner::LevelFail();
    game.RunSeconds(game.Settings().failPanelAppearTime + 0.5);
    ASSERT_TRUE(Shown(FailPanel()));
    EXPECT_EQ(TextOf(Part(FailPanel(), "Card/LevelText")), "Level 1");

    game.events->Clear();
    Tap(Part(FailPanel(), "Card/RetryButton"));
    ASSERT_TRUE(game.RunUntilRaised("LoadSceneFinish"));
    game.RunSeconds(1.0);

    // A retry differs from a win in three places: the load starts with false, LevelRestart stands
    // where LevelFinish would, and the level index stays 0.
    EXPECT_THAT(RoundAfter("LoadSceneStart(false)"),
                ElementsAre("LoadSceneStart(false)", "LevelRestart", "LevelStart(0)", "LevelLoaded", "LoadSceneFinish"));
    EXPECT_TRUE(Shown(GamePanel()));
    EXPECT_FALSE(FailPanel().GetSceneObject().ActiveSelf());
    EXPECT_EQ(Opening().GetSizeDelta().x, OpenWidth());
    EXPECT_EQ(TextOf(GamePanel().levelText->GetSceneObject()), "Level 1");
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

TEST_F(MenuCycle, TheSettingsPanelPausesAndItsRestartButtonRestartsTheLevelAndResumes) {
    Boot();
    game.RunSeconds(1.5);
    game.events->Clear();
    Tap(*GamePanel().settingsButton);
    EXPECT_EQ(game.events->Count("OnPause"), 1);
    // The harness counts frames, not scaled time, so these 30 frames run even when the game is
    // paused, and the panel has to be shown although the time scale is 0 by the end of them.
    game.RunSeconds(0.5);
    ASSERT_TRUE(Shown(Settings()));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    Tap(Part(Settings(), "Card/RestartButton"));
    ASSERT_TRUE(game.RunUntilRaised("LoadSceneFinish"));
    game.RunSeconds(1.0);

    // OnResume has to come before LevelRestart, so that the level is not reloaded with the game
    // still paused.
    EXPECT_THAT(RoundAfter("OnRestartClick"), ElementsAre("OnRestartClick", "LoadSceneStart(false)", "OnResume",
                                                          "LevelRestart", "LevelStart(0)", "LevelLoaded", "LoadSceneFinish"));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Settings().GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Shown(GamePanel()));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

} // namespace
