// Layout groups and content-size fitters, checked by the screen rectangles they give their children.

#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;
using ui_tests::RectNear;

namespace {

using LayoutTest = ui_tests::UiTest;

TEST_F(LayoutTest, ARowLinesUpChildrenInsideItsPaddingAtTheAlignment) {
    Screen(1080, 1920);
    SceneObject* row = Box("row", {400, 100});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 10, 5, 5};
    group->spacing = 8;
    // Cloned at one point, the children still line up.
    SceneObject* a = Box("a", {50, 20}, row);
    SceneObject* b = Box("b", {60, 30}, row);
    SceneObject* c = Box("c", {70, 40}, row);
    // The expected corner of the first child for one alignment. The other two children follow from
    // it by fixed offsets.
    struct Case {
        TextAnchor alignment;
        float firstX;  // the first child's left edge on screen
        float firstY;  // its bottom edge
    };
    // The row spans x 340..740 and y 910..1010; its inside 350..730 by 915..1005; the run is 196 wide.
    for (const Case& k : {Case{TextAnchor::UpperLeft, 350, 985}, Case{TextAnchor::MiddleCenter, 442, 950},
                          Case{TextAnchor::LowerRight, 534, 915}}) {
        SCOPED_TRACE(static_cast<int>(k.alignment));
        group->childAlignment = k.alignment;
        CanvasSystem::Current().Layout();
        EXPECT_TRUE(RectNear(RT(*a).WorldRect(), {k.firstX, k.firstY, 50, 20}));
        // Each offset adds the widths and gaps before the child: 50 + 8 = 58, then 58 + 60 + 8 =
        // 126.
        EXPECT_NEAR(RT(*b).WorldRect().x, k.firstX + 58, 0.01f);
        EXPECT_NEAR(RT(*c).WorldRect().x, k.firstX + 126, 0.01f);
    }
    // An inactive child takes no room.
    b->SetActive(false);
    // The loop ended on the lower right, so the alignment is set back to make 350 the starting
    // edge again.
    group->childAlignment = TextAnchor::UpperLeft;
    CanvasSystem::Current().Layout();
    // The hidden child gives up its gap as well as its width, so the third lands where the second
    // stood.
    EXPECT_NEAR(RT(*c).WorldRect().x, 350 + 58, 0.01f);
}

TEST_F(LayoutTest, AColumnThatControlsSizesStacksPreferredHeightsAndStretchesWidths) {
    Screen(1080, 1920);
    SceneObject* column = Box("column", {200, 300});
    auto* group = column->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    // With both sizes controlled, the group overwrites the children's authored 5 by 5. The height
    // then comes from the 32 pixel sprite and the width from the forced expansion.
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = true;
    Sprite* dot = UiSprites::Circle(32);
    SceneObject* first = Box("first", {5, 5}, column);
    first->AddComponent<Image>()->SetSprite(dot);
    SceneObject* second = Box("second", {5, 5}, column);
    second->AddComponent<Image>()->SetSprite(dot);
    CanvasSystem::Current().Layout();
    // The column spans x 440..640 and y 810..1110, filled from the top.
    EXPECT_TRUE(RectNear(RT(*first).WorldRect(), {440, 1078, 200, 32}));
    // 32 for the first child, the gap of 10 and 32 for this one put its bottom at 1110 - 74 =
    // 1036. The rest of the column's 300 stays empty.
    EXPECT_TRUE(RectNear(RT(*second).WorldRect(), {440, 1036, 200, 32}));
}

// The fitters are nested: the row's width depends on the label's, which depends on its text, and a
// single Layout call must settle both.
TEST_F(LayoutTest, AFitterSizesItsElementToTheRowAndTheTextWithin) {
    Screen(1080, 1920);
    SceneObject* row = Box("row", {10, 10});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->padding = {4, 4, 4, 4};
    group->spacing = 6;
    auto* fitter = row->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = fitter->verticalFit = FitMode::PreferredSize;
    Box("icon", {50, 20}, row);
    SceneObject* label = Box("label", {10, 30}, row);
    auto* labelFitter = label->AddComponent<ContentSizeFitter>();
    // Only the width is fitted, so the label keeps its authored height of 30.
    labelFitter->horizontalFit = FitMode::PreferredSize;
    Text* text = label->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetText("1234");
    CanvasSystem::Current().Layout();
    // The expected width is measured with the label's own font and size, so the test holds
    // whatever the font's metrics are.
    const float textWidth = MeasureText("1234", TextSettings{text->GetFont(), 40.0f}).x;
    // Guards the checks below, which would prove little if the text measured as nothing.
    EXPECT_GT(textWidth, 80.0f);
    EXPECT_NEAR(RT(*label).Size().x, textWidth, 0.01f);
    EXPECT_NEAR(RT(*row).Size().x, 4 + 50 + 6 + textWidth + 4, 0.01f);
    // The taller child, the label at 30, sets the height, and the padding adds 4 above and 4
    // below.
    EXPECT_NEAR(RT(*row).Size().y, 30 + 8, 0.01f);
}

} // namespace
