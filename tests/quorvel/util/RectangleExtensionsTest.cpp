// Inset setters on a rectangle stretched over a 1080 x 1920 canvas.

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "quorvel/util/RectangleExtensions.h"

using namespace engine;
using engine::ui::RectTransform;

namespace {

TEST(RectangleExtensionsTest, EachInsetMovesOneEdgeInsideItsAnchor) {
    App app;
    SceneObject* canvas = ui::CreateUiObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    SceneObject* panel = ui::CreateUiObject("Panel", &canvas->GetTransform());
    RectTransform& rect = *RectTransform::Of(*panel);
    // Anchors on opposite corners with no size delta make the panel fill the canvas, so both
    // offsets start at zero.
    rect.SetAnchorsAndPivot(Vector2::zero, Vector2::one, {0.5f, 0.5f});
    rect.SetSizeDelta(Vector2::zero);
    ui::CanvasSystem::Current().Layout();

    // The upper offset points outward from its anchor, so an inset of 10 is stored as -10 and the
    // edge lands on 1080 - 10 = 1070.
    RectangleExtensions::SetRight(rect, 10);
    EXPECT_EQ(rect.GetOffsetMax(), Vector2(-10, 0));
    EXPECT_FLOAT_EQ(rect.WorldRect().XMax(), 1070);
    RectangleExtensions::SetLeft(rect, 20);
    RectangleExtensions::SetTop(rect, 30);
    RectangleExtensions::SetBottom(rect, -5);  // a negative inset reaches beyond the anchor
    EXPECT_EQ(rect.GetOffsetMin(), Vector2(20, -5));
    // The top inset is negated in the same way, 1920 - 30 = 1890, and the -10 set earlier must
    // survive it, as both share one vector.
    EXPECT_EQ(rect.GetOffsetMax(), Vector2(-10, -30));
    const Rect world = rect.WorldRect();
    EXPECT_FLOAT_EQ(world.XMin(), 20);
    EXPECT_FLOAT_EQ(world.XMax(), 1070);
    EXPECT_FLOAT_EQ(world.YMin(), -5);
    EXPECT_FLOAT_EQ(world.YMax(), 1890);
}

} // namespace
