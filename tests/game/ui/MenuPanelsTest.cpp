// The menu's panels in the real manager scene: how fades start and end, the first outcome of a level,
// the level texts, the counters' currency events, and a manager scene without a counter template.

#include <gmock/gmock.h>

#include "engine/prefs/Prefs.h"
#include "engine/runtime/Clock.h"
#include "engine/scene/Resources.h"
#include "quorvel/core/currency/CurrencyManager.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/services/assets/AssetManager.h"
#include "ui/MenuSupport.h"

namespace {

using engine::LogLevel;
using Quorvel::Managers::Events::EventRunner;

using MenuPanels = menu_tests::MenuTest;

// The fade runs at a fixed speed, so the time it takes depends on how much alpha is still missing.
// Input stays off until the fade has ended, so a half-visible button cannot be pressed.
TEST_F(MenuPanels, FadesGoOnFromTheAlphaOfTheMomentAndTurnInteractionOnOnlyAtTheirEnd) {
    Boot();
    struct Case {
        const char* name;
        float startAlpha;
        // The count is the missing share of alpha times 0.3 s times 60, so from 0.5 it is 0.5 * 18
        // = 9 frames, and from 1.0 there is nothing left to fade.
        int framesToShown;  // at 60 frames a second with an appear time of 0.3 s
    };
    const Case cases[] = {{"hidden", 0.0f, 18}, {"half faded", 0.5f, 9}, {"already shown", 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& panel = FailPanel();
        engine::ui::CanvasGroup& group = *panel.Group();
        group.SetAlpha(c.startAlpha);
        // Both flags start off by hand, so that finding them on later can only be the work of
        // Appear.
        group.SetInteractable(false);
        group.SetBlocksRaycasts(false);
        panel.Appear(nullptr);
        EXPECT_TRUE(panel.GetSceneObject().ActiveSelf());
        int frames = 0;
        // The cap of 100 frames ends the loop if the alpha never reaches 1, and the frame count
        // below then fails instead of the test hanging.
        while (group.GetAlpha() < 1.0f && frames < 100) {
            EXPECT_FALSE(group.GetInteractable());
            EXPECT_FALSE(group.GetBlocksRaycasts());
            game.RunFrames(1);
            ++frames;
        }
        EXPECT_NEAR(frames, c.framesToShown, 1);
        // After a real fade one more frame is allowed for the end of the fade to switch
        // interaction on. A panel that was already shown gets no frame, so there Appear has to do
        // it before it returns.
        if (c.framesToShown > 0) game.RunFrames(1);
        EXPECT_TRUE(group.GetInteractable());
        EXPECT_TRUE(group.GetBlocksRaycasts());

        // The fade-out also leaves the panel inactive for the next case, whose Appear must
        // activate it again.
        panel.Disappear();
        game.RunSeconds(0.3);
        EXPECT_FALSE(panel.GetSceneObject().ActiveSelf());
        EXPECT_FALSE(group.GetInteractable());
    }
}

TEST_F(MenuPanels, AppearDuringAFadeOutTurnsBackFromWhereItIs) {
    Boot();
    game.RunSeconds(1.0);
    auto& panel = GamePanel();
    panel.Disappear();
    game.RunFrames(6);
    // The bounds below make sure the fade-out is really part way. At either end, turning back
    // would look the same as starting over.
    const float turned = panel.Group()->GetAlpha();
    ASSERT_GT(turned, 0.2f);
    ASSERT_LT(turned, 0.8f);
    panel.Appear(nullptr);
    // One frame is enough to tell the two apart: a fade begun again from zero would drop below
    // `turned`, while one that goes on from there rises above it.
    game.RunFrames(1);
    EXPECT_GT(panel.Group()->GetAlpha(), turned);
    game.RunSeconds(0.5);
    EXPECT_TRUE(Shown(panel));
}

TEST_F(MenuPanels, DisappearOnAnInactivePanelDoesNothing) {
    Boot();
    auto& panel = WinPanel();
    ASSERT_FALSE(panel.GetSceneObject().ActiveSelf());
    // An alpha between both ends shows up any fade, since a tween in either direction would move
    // it. Nothing should write to it, so the comparison below can be exact.
    panel.Group()->SetAlpha(0.7f);
    panel.Disappear();
    game.RunSeconds(0.5);
    EXPECT_FALSE(panel.GetSceneObject().ActiveSelf());
    EXPECT_EQ(panel.Group()->GetAlpha(), 0.7f) << "no fade ran";
}

TEST_F(MenuPanels, FadesAndTheResetAfterALevelRunWhileTheGameIsPaused) {
    Boot();
    game.RunSeconds(1.5);
    // With the time scale at zero no game time passes, so whatever still moves from here on runs
    // on real time.
    engine::Time::SetTimeScale(0.0f);
    GamePanel().Disappear();
    FailPanel().Appear(nullptr);
    game.RunSeconds(0.5);
    ASSERT_TRUE(Shown(FailPanel()));
    ASSERT_FALSE(GamePanel().GetSceneObject().ActiveSelf());

    EventRunner::LevelRestart();
    // 0.45 s is just short of the half second the reset waits. The 0.6 s after it bring the total
    // to 1.05 s, which leaves about 0.55 s for the panels to change over.
    game.RunSeconds(0.45);
    EXPECT_TRUE(Shown(FailPanel())) << "the reset waits half a second of real time";
    game.RunSeconds(0.6);
    EXPECT_FALSE(FailPanel().GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Shown(GamePanel()));
}

TEST_F(MenuPanels, OnlyTheFirstOutcomeOfALevelCounts) {
    Boot();
    game.RunSeconds(1.5);
    EventRunner::LevelSuccess();
    EventRunner::LevelFail();
    // The wait covers the win panel's delay and then half a second for its fade.
    game.RunSeconds(game.Settings().successPanelAppearTime + 0.5);
    EXPECT_TRUE(Shown(WinPanel()));
    EXPECT_FALSE(FailPanel().GetSceneObject().ActiveSelf());
    // Both lines in the log prove that the fail event did arrive, so it was the menu that ignored
    // it. Other info lines may stand between them.
    EXPECT_THAT(log.Texts(LogLevel::Info), testing::IsSupersetOf({"Success", "Fail"}));
    EXPECT_TRUE(Menu().youWin);
    EXPECT_FALSE(Menu().gameOver);

    // The next level's start clears both.
    EventRunner::LevelStart();
    EXPECT_FALSE(Menu().youWin);
}

// The win panel names the level just won however soon it comes: also before the level flow, whose
// handler runs after the menu's, has stored the next level. The texts count on past the largest
// stored level, which the flow keeps as it is.
struct LevelTextCase {
    // The stored number counts from zero and the texts from one, so a stored 4 is shown as "Level
    // 5" with "6" as the next.
    std::int32_t stored;
    // With 0 the win panel comes while the success event is still being handled, with 1.5 long
    // after the next level has been stored.
    float winDelay;
    const char* shown;      // "Level " + this on the game, fail and win panels
    const char* next;       // the game panel's next level
    std::int32_t afterWin;  // what the flow stores
};

class LevelTexts : public menu_tests::MenuTest, public testing::WithParamInterface<LevelTextCase> {};

TEST_P(LevelTexts, EveryPanelNamesTheLevelPlayed) {
    const LevelTextCase& c = GetParam();
    // The stored level and the delay have to be in place before Boot, which loads the level and
    // fills the texts checked right after it.
    engine::Prefs::SetInt("Level", c.stored);
    game.Settings().successPanelAppearTime = c.winDelay;
    Boot();
    const std::string shown = std::string("Level ") + c.shown;
    EXPECT_EQ(TextOf(GamePanel().levelText->GetSceneObject()), shown);
    EXPECT_EQ(TextOf(GamePanel().nextLevelText->GetSceneObject()), c.next);
    // The panel is shown directly and not through a LevelFail event, because that would count as
    // the level's first outcome and the success below would then be ignored.
    FailPanel().Appear(nullptr);
    EXPECT_EQ(TextOf(Part(FailPanel(), "Card/LevelText")), shown);
    FailPanel().Disappear();
    game.RunSeconds(0.5);

    EventRunner::LevelSuccess();
    // No frame has run since the event, so the flow stores the next level within the raise itself.
    EXPECT_EQ(engine::Prefs::GetInt("Level", 0), c.afterWin);
    game.RunSeconds(c.winDelay + 0.5);
    ASSERT_TRUE(Shown(WinPanel()));
    // By now the stored level has moved on. For a stored 4 it is 5, and a text made from it at
    // this point would wrongly read "Level 6".
    EXPECT_EQ(TextOf(Part(WinPanel(), "Card/LevelText")), shown);
}

// The last case stores the largest 32-bit value. Its texts go one and two past it, so they must be
// computed in a wider type, while the stored number stays where it is.
INSTANTIATE_TEST_SUITE_P(StoredLevels, LevelTexts,
                         testing::Values(LevelTextCase{4, 1.5f, "5", "6", 5}, LevelTextCase{4, 0.0f, "5", "6", 5},
                                         LevelTextCase{2147483647, 0.0f, "2147483648", "2147483649", 2147483647}),
                         [](const testing::TestParamInfo<LevelTextCase>& info) {
                             // Two cases share the stored level 4, so the delay goes into the name
                             // as well to keep the names unique: Level4Late and Level4Soon.
                             return "Level" + std::to_string(info.param.stored) + (info.param.winDelay > 0 ? "Late" : "Soon");
                         });

TEST_F(MenuPanels, CurrencyEventsCountOrJumpToTheNewBalanceOnTheirCounter) {
    Boot();
    ASSERT_EQ(GamePanel().currencyPanels.size(), 1u);
    Quorvel::Managers::Menu::CurrencyUI& counter = *GamePanel().currencyPanels[0];
    EXPECT_EQ(counter.currencyAmountText->GetText(), "0$");
    // The last argument chooses between a jump and a count: with false the text is right at once,
    // with true it runs up over the following frames.
    EventRunner::EarnCurrency(0, 40, false);
    EXPECT_EQ(counter.currencyAmountText->GetText(), "40$");
    EventRunner::EarnCurrency(0, 60, true);
    game.RunFrames(3);
    // Three frames into the count the number lies strictly between the old balance of 40 and the
    // new one of 100.
    EXPECT_GT(counter.currencyAmount, 40);
    EXPECT_LT(counter.currencyAmount, 100);
    game.RunSeconds(1.0);
    EXPECT_EQ(counter.currencyAmountText->GetText(), "100$");
    EXPECT_TRUE(EventRunner::SpendCurrency(0, 30, false));
    EXPECT_EQ(counter.currencyAmountText->GetText(), "70$");

    Menu().Initialize(game.Registry());
    EXPECT_EQ(GamePanel().currencyPanels.size(), 1u) << "a second start-up builds no second set";
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(MenuPanels, WithoutACounterTemplateTheErrorNamesTheKeyAndCurrencyEventsPassTheCountersBy) {
    // The templates are removed before Boot because the counters are built from them during
    // start-up.
    engine::Resources::Load<Quorvel::Managers::AssetManager>("data/AssetManager.asset")->templateData.clear();
    Boot();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"CurrencyUI\""));
    EXPECT_TRUE(GamePanel().currencyPanels.empty());
    // The error about the template is expected, so it is dropped here and the check further down
    // sees only what the currency event causes.
    log.Clear();
    EventRunner::EarnCurrency(0, 25, true);
    game.RunSeconds(1.0);
    EXPECT_EQ(game.Registry().CurrencyManager()->At(0).currencyAmount, 25) << "the balance still changes";
    EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << "no counter was read past the empty list";
    // The rest of the menu works on.
    EventRunner::LevelFail();
    game.RunSeconds(game.Settings().failPanelAppearTime + 0.5);
    EXPECT_TRUE(Shown(FailPanel()));
}

} // namespace
