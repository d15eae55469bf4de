// The settings panel's pause and switches, the switch control itself, and the tutorial's views.

#include <gmock/gmock.h>

#include "engine/prefs/Prefs.h"
#include "engine/runtime/Clock.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/settings/SettingsManager.h"
#include "ui/MenuSupport.h"

namespace {

using Quorvel::Managers::ControllerType;
using Quorvel::Managers::Events::EventRunner;

class SettingsPanelTest : public menu_tests::MenuTest {
protected:
    // The extra 1.5 s let the opening of the level settle, and clearing the recorded events lets
    // each test count from zero.
    void SetUp() override {
        Boot();
        game.RunSeconds(1.5);
        game.events->Clear();
    }
    // Takes the row's name below the card, such as "Sound". Part throws when there is no such
    // path, so a renamed row fails with a message.
    ZKToggle& Switch(const char* row) { return *Part(Settings(), std::string("Card/") + row + "/Switch").GetComponent<ZKToggle>(); }
    float KnobX(ZKToggle& toggle) { return toggle.Knob().GetAnchoredPosition().x; }
};

TEST_F(SettingsPanelTest, OpeningStopsTheGameWithinAThirdOfASecondOfRealTimeAndPausesOnce) {
    Settings().Open();
    EXPECT_EQ(game.events->Count("OnPause"), 1);
    // Nine frames are 0.15 s, about half of the slowdown. With the ten that follow it is 19 frames
    // or 0.32 s, just under a third of a second.
    game.RunFrames(9);
    const float partWay = engine::Time::TimeScale();
    EXPECT_GT(partWay, 0.0f);
    EXPECT_LT(partWay, 1.0f);
    game.RunFrames(10);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Shown(Settings())) << "the fade ran on real time";
    // The count is still one after the slowdown has ended, so the pause is raised when the panel
    // opens and not again on reaching zero.
    EXPECT_EQ(game.events->Count("OnPause"), 1);

    Settings().Exit();
    game.RunSeconds(0.4);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(game.events->Count("OnResume"), 1);
    EXPECT_FALSE(Settings().GetSceneObject().ActiveSelf());
}

TEST_F(SettingsPanelTest, ASwitchSlidesWhileTheGameIsPausedAndStoresItsSetting) {
    Settings().Open();
    game.RunSeconds(0.5);
    ZKToggle& vibration = Switch("Vibration");
    ASSERT_TRUE(vibration.value);
    const float on = KnobX(vibration);
    Tap(vibration.GetSceneObject());
    EXPECT_FALSE(vibration.value);
    // The fallback of -1 tells a setting that was never written from a stored 0. The value is
    // stored at the release, while the knob is still on its way.
    EXPECT_EQ(engine::Prefs::GetInt("VibrationState", -1), 0);
    EXPECT_EQ(game.events->Count("VibrationChange(false)"), 1);
    EXPECT_FALSE(game.Registry().SettingsManager()->VibOn());
    // Tap runs one frame after the finger comes up, so this catches the knob in the slide and not
    // yet at its end.
    const float moving = KnobX(vibration);
    game.RunSeconds(0.5);
    EXPECT_NE(moving, KnobX(vibration));
    EXPECT_EQ(KnobX(vibration), vibration.disablePosition.x);
    EXPECT_LT(KnobX(vibration), on);
    EXPECT_EQ(vibration.icon->GetSprite(), vibration.passiveSprite.Get());
}

TEST_F(SettingsPanelTest, APressReleasedOutsideTheSwitchStillFlipsIt) {
    Settings().Open();
    game.RunSeconds(0.5);
    ZKToggle& sound = Switch("Sound");
    // The drag takes the finger far from the switch before it is lifted. The flip therefore
    // depends on where the press began, not on where it ends.
    Tap(sound.GetSceneObject(), {-600, -700});
    EXPECT_FALSE(sound.value);
    EXPECT_FALSE(game.Registry().SettingsManager()->SoundFx());
    EXPECT_EQ(engine::Prefs::GetInt("SoundFxState", -1), 0);
}

TEST_F(SettingsPanelTest, ASecondFlipSlidesBackFromWhereTheKnobIsAndSetupPutsItInPlaceSilently) {
    ZKToggle& music = Switch("Music");
    const engine::ui::PointerEventData press;
    // The handler is called directly, so this test needs neither an open panel nor a finger on the
    // screen.
    music.OnPointerUp(press);
    game.RunFrames(8);
    const float partWay = KnobX(music);
    // The knob has to be between both ends here, or the check for a jump after the second flip
    // would prove nothing.
    ASSERT_NE(partWay, music.enabledPosition.x);
    ASSERT_NE(partWay, music.disablePosition.x);
    music.OnPointerUp(press);
    EXPECT_TRUE(music.value);
    game.RunFrames(1);
    EXPECT_NEAR(KnobX(music), partWay, 12.0f) << "no jump to either end";

    int calls = 0;
    // The second flip's slide towards the enabled end is still running here. Setup has to stop it
    // as well as place the knob, otherwise the slide would carry the knob away again during the
    // next half second.
    music.Setup(false, [&calls](bool) { ++calls; });
    EXPECT_EQ(KnobX(music), music.disablePosition.x);
    game.RunSeconds(0.5);
    EXPECT_EQ(KnobX(music), music.disablePosition.x) << "the slide was stopped";
    EXPECT_EQ(calls, 0);
    // The new callback is silent during Setup and hears only of flips made by a press, so the
    // count goes from 0 to 1 here.
    music.OnPointerUp(press);
    EXPECT_EQ(calls, 1);
}

TEST_F(SettingsPanelTest, RestartRaisesTheRestartClickThenTheLoadThenTheResumeAndTheLevelRestarts) {
    Settings().Open();
    game.RunSeconds(0.5);
    // Drops the pause raised by opening, so that the list below holds only what Restart raises. No
    // frame runs in between, so all three events come from within that call, in this order.
    game.events->Clear();
    Settings().Restart();
    EXPECT_THAT(game.events->Texts(), testing::ElementsAre("OnRestartClick", "LoadSceneStart(false)", "OnResume"));
    EXPECT_TRUE(game.RunUntilRaised("LevelRestart"));
}

TEST_F(SettingsPanelTest, TheBackgroundPausesAtOnceAsThePanelDoesAndTheForegroundResumesWhereItWasHeading) {
    // Closing the panel heads back to full speed: a stay in the background part way holds the game
    // at once and then goes on to full speed, each raise once however often the platform tells.
    Settings().Open();
    game.RunSeconds(0.5);
    Settings().Exit();
    game.RunFrames(3);
    // The speed must still be rising here, otherwise there would be no tween for the background to
    // stop.
    ASSERT_LT(engine::Time::TimeScale(), 1.0f);
    game.events->Clear();
    game.app.EnterBackground();
    game.app.EnterBackground();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_THAT(game.events->Texts(), testing::ElementsAre("OnPause"));
    // Game time is sampled after the switch to the background, so even a single frame that still
    // advanced it would show.
    const float gameTime = engine::Time::GameTime();
    game.RunSeconds(1.0);  // a desktop window still draws while minimised
    EXPECT_EQ(engine::Time::GameTime(), gameTime) << "no game time passes in the background";
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the panel's tween was stopped";

    game.app.EnterForeground();
    game.app.EnterForeground();
    EXPECT_THAT(game.events->Texts(), testing::ElementsAre("OnPause", "OnResume"));
    // The same 9 and 19 frames as when the panel opens: part way after 0.15 s, and at full speed
    // after 0.32 s.
    game.RunFrames(9);
    EXPECT_GT(engine::Time::TimeScale(), 0.0f);
    EXPECT_LT(engine::Time::TimeScale(), 1.0f) << "eased back, as the panel does";
    game.RunFrames(10);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(SettingsPanelTest, AGamePausedByThePanelStaysPausedThroughTheBackgroundAndRaisesNothing) {
    Settings().Open();
    game.RunFrames(3);  // still slowing down
    ASSERT_GT(engine::Time::TimeScale(), 0.0f);
    // The panel's own OnPause came before this point. The game already counts as paused, so
    // neither the background nor the return has anything to raise.
    game.events->Clear();
    game.app.EnterBackground();
    game.RunSeconds(0.5);
    game.app.EnterForeground();
    game.RunSeconds(0.5);
    // The slowdown was cut off part way, and the return takes it on to zero, where it was heading,
    // and not back to full speed.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // The message reads the first event only when the check fails, and then the list has at least
    // one entry.
    EXPECT_TRUE(game.events->Texts().empty()) << game.events->Texts().front();
    EXPECT_TRUE(Shown(Settings()));
    Settings().Exit();
    game.RunSeconds(0.4);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

class TutorialViews : public menu_tests::MenuTest {
protected:
    // One entry for each view in list order. ActiveSelf reads the view's own flag, so a view can
    // count as shown even while the panel above it is inactive.
    std::vector<bool> ViewsShown() {
        std::vector<bool> out;
        for (const auto& view : Tutorial().tutorialPanels) out.push_back(view->ActiveSelf());
        return out;
    }
};

TEST_F(TutorialViews, TheViewOfTheControlSchemeShowsAndNoneShowsNoViewButStillFadesIn) {
    Boot(ControllerType::Swerve);
    // The Swerve view is the fourth in the list, at index 3.
    EXPECT_THAT(ViewsShown(), testing::ElementsAre(false, false, false, true, false));
    game.RunSeconds(1.0);
    EXPECT_TRUE(Shown(Tutorial()));
}

TEST_F(TutorialViews, WithNoSchemeNoViewShowsButThePanelFadesInUntilTheLevelStarts) {
    game.Settings().controllerType = ControllerType::None;
    // Boots the harness directly, because the fixture's Boot would run on until the level has
    // loaded and the first moments of the fade would be missed.
    game.Boot();
    EXPECT_THAT(ViewsShown(), testing::Each(false));
    EXPECT_TRUE(Tutorial().GetSceneObject().ActiveSelf());
    EXPECT_GT(Tutorial().Group()->GetAlpha(), 0.0f);
    // No finger touches the screen in this test: with no control scheme the level starts by itself
    // as the frames go by.
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)"));
    EXPECT_FALSE(Tutorial().GetSceneObject().ActiveSelf());
}

TEST_F(TutorialViews, ALevelStartHidesThePanelAndItsEndBringsItBackAsItWas) {
    Boot(ControllerType::Swerve);
    game.RunSeconds(1.0);
    EventRunner::LevelStart();
    EXPECT_FALSE(Tutorial().GetSceneObject().ActiveSelf());
    EventRunner::LevelRestart();
    // No frame has run since the event, so the panel is back at full alpha at once, without a new
    // fade.
    EXPECT_TRUE(Shown(Tutorial()));
}

TEST_F(TutorialViews, AViewListShorterThanTheSchemeShowsNoView) {
    Boot(ControllerType::Swerve);
    TutorialPanel& tutorial = Tutorial();
    // The first start-up left the Swerve view on. Turning all of them off first means that a view
    // found on later was switched on by the second Initialize.
    for (const auto& view : tutorial.tutorialPanels) view->SetActive(false);
    // Three entries leave the indices 0 to 2, so the Swerve view's index 3 lies past the end and
    // must not be read.
    tutorial.tutorialPanels.resize(3);
    tutorial.Initialize(game.Registry());
    EXPECT_THAT(ViewsShown(), testing::Each(false));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

} // namespace
