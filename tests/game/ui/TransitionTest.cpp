// The iris between levels: what its closing raises and when, and how it turns back mid-way.

#include <gmock/gmock.h>

#include "engine/runtime/Clock.h"
#include "engine/ui/IrisCover.h"
#include "ui/MenuSupport.h"

namespace {

// Each test starts with the iris fully open over a loaded level and with no recorded events.
class Iris : public menu_tests::MenuTest {
protected:
    void SetUp() override {
        Boot();
        game.RunSeconds(1.5);
        // The pointer is only borrowed from the loading panel in the scene, so it can be fetched
        // only once Boot has built that scene.
        iris = Menu().LoadingPanel()->looneyToons.Get();
        game.events->Clear();
    }
    float Width() const { return iris->looneyToonsTransition->GetSizeDelta().x; }
    float Height() const { return iris->looneyToonsTransition->GetSizeDelta().y; }

    LooneyToonsScript* iris = nullptr;
};

TEST_F(Iris, ClosingRaisesItsLevelEventOnceAfterItsTimeOfRealTimeAlsoWhilePaused) {
    struct Case {
        bool finishGame;
        const char* raised;
        const char* notRaised;
    };
    for (const Case& c : {Case{true, "LevelFinish", "LevelRestart"}, Case{false, "LevelRestart", "LevelFinish"}}) {
        SCOPED_TRACE(c.raised);
        game.events->Clear();
        engine::Time::SetTimeScale(0.0f);
        // Taken before the closing starts, to show afterwards that the height was left alone.
        const float height = Height();
        iris->CloseTheCircle(0.5f, c.finishGame);
        // 0.45 s is just before the end of the closing and 0.55 s just after it, so the event must
        // fall between the two checks, together with the width reaching zero.
        game.RunSeconds(0.45);
        EXPECT_GT(Width(), 0.0f);
        EXPECT_EQ(game.events->Count(c.raised), 0);
        game.RunSeconds(0.1);
        EXPECT_EQ(Width(), 0.0f);
        EXPECT_EQ(Height(), height) << "only the width is tweened";
        EXPECT_EQ(game.events->Count(c.raised), 1);
        EXPECT_EQ(game.events->Count(c.notRaised), 0);
        // A further second shows that the finished closing does not raise its event again.
        game.RunSeconds(1.0);
        EXPECT_EQ(game.events->Count(c.raised), 1);
        engine::Time::SetTimeScale(1.0f);
        // Opens the iris again and waits, so that the next case also closes it from its full
        // width.
        iris->OpenTheCircle(0.2f);
        game.RunSeconds(2.0);
    }
}

TEST_F(Iris, OpeningDuringAClosingTurnsBackFromThereAndRaisesNothing) {
    iris->CloseTheCircle(0.6f, true);
    game.RunSeconds(0.3);
    const float stopped = Width();
    ASSERT_GT(stopped, 0.0f);
    ASSERT_LT(stopped, iris->OpenWidth());
    iris->OpenTheCircle(0.6f);
    game.RunFrames(1);
    EXPECT_GT(Width(), stopped);
    // One frame is about a thirty-sixth of the 0.6 s opening, so a fifth of the full width leaves
    // room for easing but not for a jump to the end.
    EXPECT_LT(Width(), stopped + 0.2f * iris->OpenWidth()) << "no jump";
    game.RunSeconds(1.0);
    EXPECT_EQ(Width(), iris->OpenWidth());
    // By now 1.3 s have passed since the closing began, well over its 0.6 s, so its event was
    // cancelled and not just late.
    EXPECT_EQ(game.events->Count("LevelFinish"), 0);
}

TEST_F(Iris, ASecondClosingRestartsWithItsOwnTimeAndOnlyItRaises) {
    iris->CloseTheCircle(0.6f, true);
    game.RunSeconds(0.3);
    iris->CloseTheCircle(1.0f, false);
    // This is 0.9 s after the first closing began. Had it lived on, it would have raised
    // LevelFinish at 0.6 s.
    game.RunSeconds(0.6);
    EXPECT_GT(Width(), 0.0f) << "the second closing runs its own second";
    EXPECT_EQ(game.events->Count("LevelFinish"), 0);
    game.RunSeconds(0.5);
    EXPECT_EQ(game.events->Count("LevelRestart"), 1);
    EXPECT_EQ(game.events->Count("LevelFinish"), 0);
}

TEST_F(Iris, OpeningWhenOpenKeepsTheWidth) {
    const float open = Width();
    ASSERT_EQ(open, iris->OpenWidth());
    iris->OpenTheCircle(0.5f);
    // Forty frames are 0.67 s and outlast the 0.5 s opening. The width is checked on every frame
    // because a dip on the way would be gone by the end.
    for (int frame = 0; frame < 40; ++frame) {
        game.RunFrames(1);
        ASSERT_EQ(Width(), open);
    }
}

using IrisOnATallPhone = menu_tests::MenuTest;

TEST_F(IrisOnATallPhone, OpenItShowsTheWholeOfAScreenAsTallAsNineByTwentyOne) {
    // The size is set before Boot so that the iris takes its open width from this screen.
    game.app.SetScreen(1080, 2520);
    Boot();
    game.RunSeconds(1.5);
    engine::ui::CanvasSystem::Current().Layout();
    const engine::SceneObject& panel = Menu().LoadingPanel()->GetSceneObject();
    const auto* cover = panel.GetComponent<engine::ui::IrisCover>();
    engine::Vector2 centre;
    float radius = 0.0f;
    // The centre and radius are filled in by this call, so the test stops here if there is no hole
    // to measure.
    ASSERT_TRUE(cover->HoleInOwnSpace(centre, radius));
    const engine::Rect rect = engine::ui::RectTransform::Of(panel)->GetRect();
    // All four corners are checked because the hole need not sit in the middle. For a centred one
    // the distance in pixels would be the root of 540² + 1260², about 1371.
    for (const engine::Vector2 corner : {rect.Min(), rect.Max(), engine::Vector2{rect.XMin(), rect.YMax()}, engine::Vector2{rect.XMax(), rect.YMin()}})
        EXPECT_GE(radius, (corner - centre).Magnitude()) << "a corner of the screen stays covered";
}

} // namespace
