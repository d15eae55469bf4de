// Rectangles placed by anchors, pivot, anchored position and size, against hand-computed screen
// rectangles at two screen sizes.

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;
using ui_tests::RectNear;

namespace {

using RectTransformTest = ui_tests::UiTest;

// Builds UI elements from anchors, pivot, position and size and compares their world rectangles
// with numbers worked out by hand. Lengths are given in units of a 1080 x 1920 reference canvas,
// while the results are screen pixels, so at 540 x 960 every expected number is halved. The tests
// also go the other way, from a changed offset or world position back to the values that layout
// uses.
struct Placement {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // on the 1080 x 1920 reference canvas
};

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceRectanglesOnTheScreenAtTwoSizes) {
    // With both anchors at one point, the lower-left corner is anchor + position - pivot * size.
    // For the lower-right pivot, x = 540 + 10 - 100 = 450 and y = 960 + 10 = 970. With the anchors
    // apart, size is added to the distance between them: across the top the width is 1080 - 100 =
    // 980.
    const Placement cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 80}, {20, 1810, 300, 80}},
        {"pivot at the lower-right", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {10, 10}, {100, 50}, {450, 970, 100, 50}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-100, 120}, {50, 1750, 980, 120}},
        {"stretched over everything", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60}, {10, 20, 1040, 1860}},
    };
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{540, 960}}) {
        Screen(width, height);
        // Both screens have the reference canvas's proportions, so one factor, 1 or 0.5, serves
        // both axes.
        const float scale = static_cast<float>(width) / 1080.0f;
        for (const Placement& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << width << " x " << height);
            SceneObject* object = Element(c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
            const Rect& e = c.expected;
            EXPECT_TRUE(RectNear(RT(*object).WorldRect(), {e.x * scale, e.y * scale, e.width * scale, e.height * scale}));
            Object::DestroyImmediate(object);
        }
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentWhenTheScreenChanges) {
    SceneObject* bar = Element("bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
    // Anchored to the bar's lower-right corner, (1080, 1720) at full size. The offset and the
    // lower-right pivot then give x = 1080 - 5 - 40 = 1035 and y = 1725.
    SceneObject* icon = Element("icon", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {40, 40}, bar);
    Screen(1080, 1920);
    EXPECT_TRUE(RectNear(RT(*icon).WorldRect(), {1035, 1725, 40, 40}));
    Screen(540, 960);
    EXPECT_TRUE(RectNear(RT(*icon).WorldRect(), {517.5f, 862.5f, 20, 20}));
    EXPECT_TRUE(RectNear(RT(*bar).WorldRect(), {0, 860, 540, 100}));
}

TEST_F(RectTransformTest, OffsetsAreTheCornersSeenFromTheirAnchors) {
    Screen(1080, 1920);
    // An off-centre pivot makes a corner move change the anchored position unevenly, so a slip in
    // the pivot's share would show.
    SceneObject* panel = Element("panel", {0, 0}, {1, 1}, {0.25f, 0.75f}, {0, 0}, {0, 0});
    RectTransform& rt = RT(*panel);
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    EXPECT_TRUE(RectNear(rt.WorldRect(), {10, 20, 1040, 1860}));
    EXPECT_EQ(rt.GetOffsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt.GetOffsetMax(), Vector2(-30, -40));
    // The size is the upper offset less the lower one: (-30 - 10, -40 - 20).
    EXPECT_EQ(rt.GetSizeDelta(), Vector2(-40, -60));
    // Moving one corner leaves the other where it was.
    rt.SetOffsetMin({0, 0});
    EXPECT_TRUE(RectNear(rt.WorldRect(), {0, 0, 1050, 1880}));
    EXPECT_EQ(rt.GetOffsetMax(), Vector2(-30, -40));
}

TEST_F(RectTransformTest, AWorldPointUnderTheCameraCanBePlacedOnTheOverlayCanvas) {
    Screen(540, 960);
    SceneObject* icon = Box("icon", {40, 40});
    // On an overlay canvas world positions are screen pixels.
    icon->GetTransform().SetPosition({100, 700, 0});
    EXPECT_TRUE(RectNear(RT(*icon).WorldRect(), {90, 690, 20, 20}));
    // The 40 units are 20 pixels here, so the icon spans x 90 to 110. The point at 115 would be
    // inside only if the size went unscaled.
    EXPECT_TRUE(RT(*icon).ContainsWorldPoint({105, 705}));
    EXPECT_FALSE(RT(*icon).ContainsWorldPoint({115, 705}));
}

TEST_F(RectTransformTest, AWorldMoveOrAReparentingLastsThroughLayoutOnceAdopted) {
    Screen(540, 960);
    SceneObject* icon = Box("icon", {40, 40});
    SceneObject* counter = Element("counter", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 80});
    icon->GetTransform().SetPosition({100, 700, 0});
    // Takes the position just written to the transform as the anchored one, so the layout below
    // keeps it.
    RT(*icon).AdoptLocalPosition();
    CanvasSystem::Current().Layout();
    EXPECT_TRUE(RectNear(RT(*icon).WorldRect(), {90, 690, 20, 20}));

    icon->GetTransform().SetParent(&counter->GetTransform(), true);
    RT(*icon).AdoptLocalPosition();
    CanvasSystem::Current().Layout();
    EXPECT_TRUE(RectNear(RT(*icon).WorldRect(), {90, 690, 20, 20}));
    // Placed from then on by its anchors in the new parent: the parent's move carries it along.
    RT(*counter).SetAnchoredPosition({-120, -20});
    CanvasSystem::Current().Layout();
    EXPECT_TRUE(RectNear(RT(*icon).WorldRect(), {40, 690, 20, 20}));
}

} // namespace
