// The debug canvas's keyed controls, the anchor points, the frame-rate text and the safe-area fit.

#include <gmock/gmock.h>

#include "engine/core/Log.h"
#include "engine/runtime/Clock.h"
#include "engine/ui/Controls.h"
#include "engine/ui/DefaultControls.h"
#include "quorvel/ui/widgets/ZKDebuggerCanvas.h"
#include "quorvel/ui/widgets/Widgets.h"
#include "ui/UiTestSupport.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::ui::FontStyle;
using Quorvel::Utility::Debugger::ZKDebuggerCanvas;

// Puts a debug canvas on the fixture's canvas object and captures the log from the start, since
// some of the tests check the exact messages.
class Widgets : public ui_tests::UiTest {
protected:
    Widgets() {
        debugger = canvasObject->AddComponent<ZKDebuggerCanvas>();
        // The progress bar template: a standard slider with a title above it.
        engine::SceneObject* bar = engine::ui::DefaultControls::CreateSlider(engine::ui::DefaultControls::Standard());
        bar->SetName("ProgressTemplate");
        // The component's slider and title are assigned by hand, as this bar is built in code. The
        // whole object then serves the canvas as its progress template.
        auto* progress = bar->AddComponent<ZKDebuggerProgress>();
        progress->slider = bar->GetComponent<engine::ui::Slider>();
        engine::SceneObject* title = engine::ui::CreateUiObject("Title", &bar->GetTransform());
        progress->title = title->AddComponent<engine::ui::Text>();
        debugger->progressTemplate = progress;
    }

    ZKDebuggerCanvas* debugger = nullptr;
    engine::LogCapture log;
};

TEST_F(Widgets, ASecondDrawOfAKeyChangesTheTextButNotItsPlace) {
    debugger->DrawText("speed", Rect(20, -20, 300, 60), Anchors::TopLeft, "12", Color::white, 30, FontStyle::Normal);
    // Every argument but the key differs from the first draw, so the checks below can tell which
    // ones a second draw takes up: text, colour, size and style change, while the rectangle and
    // the anchor keep their first values.
    debugger->DrawText("speed", Rect(500, 500, 10, 10), Anchors::BottomRight, "14", Color::red, 44, FontStyle::Bold);
    ASSERT_EQ(debugger->texts.size(), 1u);
    engine::ui::Text& text = *debugger->texts[0];
    EXPECT_EQ(text.GetSceneObject().GetName(), "speed");
    EXPECT_EQ(text.GetText(), "14");
    EXPECT_EQ(text.GetColor(), Color::red);
    EXPECT_EQ(text.GetFontSize(), 44);
    EXPECT_EQ(text.GetFontStyle(), FontStyle::Bold);
    const engine::ui::RectTransform& rect = RT(text.GetSceneObject());
    // TopLeft is (0, 1) because y grows upwards; the position of -20 therefore lies 20 below the
    // top edge.
    EXPECT_EQ(rect.GetAnchorMin(), Vector2(0, 1));
    EXPECT_EQ(rect.GetPivot(), Vector2(0, 1));
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2(20, -20));
    EXPECT_EQ(rect.GetSizeDelta(), Vector2(300, 60));
    // Keys are exact: another case is another text.
    debugger->DrawText("Speed", Rect(0, 0, 10, 10), Anchors::Middle, "x", Color::white, 10, FontStyle::Normal);
    EXPECT_EQ(debugger->texts.size(), 2u);
}

TEST_F(Widgets, RemovingAKeyThatWasNeverDrawnLogsItAndChangesNothing) {
    debugger->DrawText("kept", Rect(0, 0, 10, 10), Anchors::Middle, "x", Color::white, 10, FontStyle::Normal);
    debugger->RemoveText("gone");
    debugger->RemoveProgress("bar");
    // ElementsAre compares the whole log in order, so any further message fails the test too. The
    // wording has to match the canvas's messages letter for letter.
    EXPECT_THAT(log.Texts(), testing::ElementsAre("'gone' text not founded!", "'bar' progress not founded!"));
    EXPECT_EQ(debugger->texts.size(), 1u);
    debugger->RemoveText("kept");
    EXPECT_TRUE(debugger->texts.empty());
    // The list is empty straight after the call, but the object is looked up only after a frame
    // has passed.
    backend.RunFrames(1);
    EXPECT_EQ(canvasObject->GetTransform().Find("kept"), nullptr);
}

TEST_F(Widgets, ProgressBarsShowTheirTitleOnlyWhenAskedAndTakeTheirMaximumFirst) {
    debugger->DrawProgress("load", Rect(0, 0, 400, 40), Anchors::BottomMid, 80, 200, true);
    ASSERT_EQ(debugger->progressBars.size(), 1u);
    ZKDebuggerProgress& bar = *debugger->progressBars[0];
    EXPECT_EQ(bar.slider->GetValue(), 80.0f) << "the maximum was raised before the value was set";
    EXPECT_EQ(bar.title->GetText(), "load :");
    EXPECT_TRUE(bar.title->GetSceneObject().ActiveSelf());
    // The same key reuses the first bar, which is why the reference `bar` can still be read below.
    // This time the title is hidden.
    debugger->DrawProgress("load", Rect(0, 0, 400, 40), Anchors::BottomMid, 5, 10, false);
    EXPECT_EQ(debugger->progressBars.size(), 1u);
    EXPECT_FALSE(bar.title->GetSceneObject().ActiveSelf());
    EXPECT_EQ(RT(bar.GetSceneObject()).GetPivot(), Vector2(0.5f, 0));
    debugger->DrawToggle("god mode", Rect(0, 0, 400, 80), Anchors::Middle, false, "God mode");
    ASSERT_EQ(debugger->toggles.size(), 1u);
    EXPECT_FALSE(debugger->toggles[0]->IsOn());
    EXPECT_EQ(debugger->toggles[0]->GetSceneObject().GetComponentInChildren<engine::ui::Text>(true)->GetText(), "God mode");
}

TEST_F(Widgets, EachAnchorStandsForItsPointAndAnythingElseForTheCorner) {
    // Values 0 to 8 go row by row from the top left to the bottom right, so 4 is the middle and 8
    // the bottom right. 9 and -1 lie outside and give (0, 0), the same point as 6.
    const std::pair<int, Vector2> cases[] = {{0, {0, 1}},     {1, {0.5f, 1}}, {2, {1, 1}},    {3, {0, 0.5f}},
                                             {4, {0.5f, 0.5f}}, {5, {1, 0.5f}}, {6, {0, 0}},    {7, {0.5f, 0}},
                                             {8, {1, 0}},     {9, {0, 0}},    {-1, {0, 0}}};
    for (const auto& [value, point] : cases) {
        const Anchor anchor = debugger->GetAnchor(static_cast<Anchors>(value));
        // With min and max on the same point nothing stretches with the parent, so a rectangle's
        // size is its size delta alone.
        EXPECT_EQ(anchor.min, point) << value;
        EXPECT_EQ(anchor.max, point) << value;
        EXPECT_EQ(anchor.pivot, point) << value;
    }
}

TEST_F(Widgets, TheFrameRateStartsTenTimesTooHighAndClimbsWhileThePauseLasts) {
    auto* fps = Box("FPS", {200, 80})->AddComponent<Quorvel::Utility::FPSText>();
    fps->fpsText = fps->GetSceneObject().AddComponent<engine::ui::Text>();
    backend.RunFrames(1);
    // The settled reading is 60, so the very first frame shows ten times as much.
    EXPECT_EQ(fps->fpsText->GetText(), "600");
    backend.RunFrames(120);
    EXPECT_NEAR(std::stof(fps->fpsText->GetText()), 60.0f, 1.0f) << "settled";
    // The reading is no real frame rate during a pause: ten frames at scale 0 take it from about
    // 60 to beyond 150, although frames keep coming as before.
    engine::Time::SetTimeScale(0.0f);
    backend.RunFrames(10);
    EXPECT_GT(std::stof(fps->fpsText->GetText()), 150.0f);
}

TEST_F(Widgets, TheSafeAreaSetsTheAnchorsToItsShareOfTheScreen) {
    // Each anchor is the safe area's edge divided by the screen's size and held within 0 to 1. On
    // the phone, 100 / 2340 gives 0.042735 and (100 + 2140) / 2340 gives 0.957265. In the last
    // case the left edge, -10 / 100, becomes 0 and the right edge, 120 / 100, becomes 1. A screen
    // of size 0 has nothing to divide by and gets the full range.
    const struct {
        const char* what;
        int width, height;
        Rect safeArea;
        engine::Vector2 min, max;
    } cases[] = {
        {"a phone with a notch", 1080, 2340, Rect(0, 100, 1080, 2140), {0, 0.042735f}, {1, 0.957265f}},
        {"a screen with no size yet", 0, 0, Rect(0, 0, 0, 0), {0, 0}, {1, 1}},
        {"an area past the screen's edges", 100, 200, Rect(-10, 20, 130, 200), {0, 0.1f}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen is set before the component is added, so that its first frame already sees
        // this case's area.
        app.SetScreen(c.width, c.height, c.safeArea);
        engine::SceneObject* panels = Element("Panels", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* safe = panels->AddComponent<SafeArea>();
        backend.RunFrames(1);
        EXPECT_NEAR(safe->minAnchor.x, c.min.x, 1e-5f);
        EXPECT_NEAR(safe->minAnchor.y, c.min.y, 1e-5f);
        EXPECT_NEAR(safe->maxAnchor.x, c.max.x, 1e-5f);
        EXPECT_NEAR(safe->maxAnchor.y, c.max.y, 1e-5f);
        // The stored anchors and those of the rectangle itself must agree, otherwise the fit is
        // worked out but not applied.
        EXPECT_EQ(RT(*panels).GetAnchorMin(), safe->minAnchor);
        EXPECT_EQ(RT(*panels).GetAnchorMax(), safe->maxAnchor);
        // Removed at once, so that the next case starts without this panel.
        engine::Object::DestroyImmediate(panels);
    }
}

} // namespace
