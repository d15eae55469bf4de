// Drawing and hit order across canvases, and masks that clip both.

#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

using CanvasOrderTest = ui_tests::UiTest;

// The box in the fixture's canvas and the one in the new canvas cover the same 200 by 200 square
// around (540, 960). Both are hit at that point, so only the canvases' sorting order can decide
// which is returned.
TEST_F(CanvasOrderTest, AHigherSortingOrderDrawsAndTakesThePointerOnTop) {
    Screen(1080, 1920);
    ui::Image* below = Box("below", {200, 200})->AddComponent<ui::Image>();
    SceneObject* otherObject = CreateUiObject("Overlay");
    auto* other = otherObject->AddComponent<Canvas>();
    other->sortingOrder = 5;
    ui::Image* above = Box("above", {200, 200}, otherObject)->AddComponent<ui::Image>();
    below->SetColor(Color::red);
    above->SetColor(Color::blue);
    EXPECT_EQ(CanvasSystem::Current().Raycast({540, 960}).graphic, above);
    other->sortingOrder = -5;
    // No Layout call stands between the change of order and this ray, so the new order has to
    // count at once.
    EXPECT_EQ(CanvasSystem::Current().Raycast({540, 960}).graphic, below);
    DrawList2D list;
    CanvasSystem::Current().Build(list);
    EXPECT_EQ(CanvasSystem::Current().DrawnGraphics(), 2);
    // The canvas of the lower order, now the overlay, draws first: its quad's vertices come first.
    ASSERT_EQ(list.Vertices().size(), 8u);
    // Each plain image gives four vertices, so index 0 opens the first quad drawn and index 4 the
    // second.
    EXPECT_EQ(list.Vertices()[0].color, Color32(Color::blue));
    EXPECT_EQ(list.Vertices()[4].color, Color32(Color::red));
}

TEST_F(CanvasOrderTest, AMaskClipsTheDrawingAndTheHitsOfWhatLiesBelowIt) {
    Screen(1080, 1920);
    SceneObject* window = Box("window", {100, 100});
    window->AddComponent<RectMask2D>();
    ui::Image* content = Box("content", {400, 400}, window)->AddComponent<ui::Image>();
    DrawList2D list;
    CanvasSystem::Current().Build(list);
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_TRUE(list.Commands()[0].clipped);
    // The window is centred on (540, 960), so its clip starts at 540 - 50 = 490 and 960 - 50 =
    // 910.
    EXPECT_TRUE(ui_tests::RectNear(list.Commands()[0].clip, {490, 910, 100, 100}));
    EXPECT_EQ(CanvasSystem::Current().Raycast({540, 960}).graphic, content);
    // The content spans x 340..740 but the mask only 490..590, so x = 700 must miss.
    EXPECT_EQ(CanvasSystem::Current().Raycast({700, 960}).graphic, nullptr);  // inside the content, outside the mask
}

} // namespace
