// The iris cover's hole follows its rectangle's width; the UI tween shortcuts read their start when
// they begin and land on their end.

#include <cmath>

#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IrisCover.h"
#include "engine/ui/UiTweens.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

using IrisAndTweensTest = ui_tests::UiTest;

using ui_tests::CoveredArea;

TEST_F(IrisAndTweensTest, TheIrisLeavesAHoleAsWideAsItsRectangle) {
    Screen(1080, 1920);
    // Anchors from 0 to 1 with no extra size stretch the cover over the whole screen.
    SceneObject* cover = Element("cover", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    SceneObject* hole = Box("hole", {800, 800});
    auto* iris = cover->AddComponent<IrisCover>();
    iris->hole = &RT(*hole);
    iris->SetColor(Color::black);
    const float screen = 1080.0f * 1920.0f;
    struct Case {
        float width;
        float covered;
    };
    // At width 800 the radius is 400, so about 502,655 of the 2,073,600 square pixels stay open.
    // At 3000 the radius of 1500 passes the screen's corners, about 1101 from the middle, so
    // nothing is left to cover.
    for (const Case& c : {Case{0, screen}, Case{800, screen - 3.14159265f * 400 * 400}, Case{3000, 0}}) {
        SCOPED_TRACE(c.width);
        // The height stays at 800 throughout, which shows that the width alone sets the hole.
        RT(*hole).SetSizeDelta({c.width, RT(*hole).GetSizeDelta().y});
        DrawList2D list;
        CanvasSystem::Current().Build(list);
        EXPECT_NEAR(CoveredArea(list), c.covered, screen * 0.002f);
    }
}

TEST_F(IrisAndTweensTest, FadeAndAnchoredPositionTweensStartWhereTheElementStandsWhenTheyBegin) {
    SceneObject* panel = Box("panel", {100, 100});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->SetAlpha(0.2f);
    UiTweens::Fade(*group, 1.0f, 0.5f);
    Tween move = UiTweens::AnchorPos(RT(*panel), {200, -100}, 0.5f);
    RT(*panel).SetAnchoredPosition({100, 0});  // after making, before the first step: the start
    backend.RunFrames(1);
    const Vector2 early = RT(*panel).GetAnchoredPosition();
    // Having begun at (100, 0), x can only climb above 100 and y only sink below 0 on the way to
    // (200, -100).
    EXPECT_GT(early.x, 100.0f);
    EXPECT_LT(early.y, 0.0f);
    EXPECT_GT(group->GetAlpha(), 0.2f);
    // 0.6 seconds outlasts both half-second tweens, so the ends are compared exactly.
    backend.RunSeconds(0.6);
    EXPECT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_EQ(RT(*panel).GetAnchoredPosition(), Vector2(200, -100));
    EXPECT_FALSE(move.IsActive());
}

} // namespace
