// Images: sliced ones keep their border, filled ones cover their share of the rectangle.

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/UiSprites.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

using ImageTest = ui_tests::UiTest;

using ui_tests::CoveredArea;

TEST_F(ImageTest, ASlicedImageKeepsItsCornersAtTheBorderSizeAndShrinksThemOnlyWhenTooSmall) {
    Screen(1080, 1920);
    Sprite* rounded = UiSprites::RoundedRect(64, 24);  // a border of 25 pixels
    struct Case {
        Vector2 size;
        float corner;  // the width of the left column of quads
        std::size_t quads;
    };
    // Too narrow for both borders, the middle column vanishes and the corners share the width.
    for (const Case& c : {Case{{300, 100}, 25, 9}, Case{{40, 100}, 20, 6}}) {
        SCOPED_TRACE(c.size.x);
        SceneObject* panel = Box("panel", c.size);
        ui::Image* image = panel->AddComponent<ui::Image>();
        image->SetSprite(rounded);
        image->SetImageType(ImageType::Sliced);
        DrawList2D list;
        CanvasSystem::Current().Build(list);
        ASSERT_EQ(list.Vertices().size(), 4 * c.quads);
        const float left = 540 - c.size.x / 2;
        EXPECT_NEAR(list.Vertices()[3].position.x - left, c.corner, 0.01f);  // the first quad's right edge
        EXPECT_NEAR(CoveredArea(list), c.size.x * c.size.y, 0.5f);
        Object::DestroyImmediate(panel);
    }
}

TEST_F(ImageTest, AFilledImageCoversItsFillAmountOfTheRectangle) {
    Screen(1080, 1920);
    SceneObject* bar = Box("bar", {400, 200});
    ui::Image* image = bar->AddComponent<ui::Image>();
    image->SetImageType(ImageType::Filled);
    for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360})
        for (float amount : {0.0f, 0.25f, 0.5f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(method) << " at " << amount);
            image->SetFillMethod(method);
            image->SetFillAmount(amount);
            DrawList2D list;
            CanvasSystem::Current().Build(list);
            // The radial fan's rim follows the edges between its steps, so it may cut a corner by a hair.
            EXPECT_NEAR(CoveredArea(list), 400 * 200 * amount, method == FillMethod::Radial360 ? 400.0f : 0.5f);
        }
    // A horizontal fill from the right keeps the right end.
    image->SetFillMethod(FillMethod::Horizontal);
    image->SetFillOrigin(FillOrigin::Right);
    image->SetFillAmount(0.25f);
    DrawList2D list;
    CanvasSystem::Current().Build(list);
    EXPECT_NEAR(list.Vertices()[0].position.x, 640, 0.01f);
}

} // namespace
