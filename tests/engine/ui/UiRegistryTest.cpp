// UI values written by name run their setters, and a UI tree saves and loads as its own kinds.

#include <gtest/gtest.h>

#include "engine/core/FieldPath.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Serializer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scene/SceneTestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using ui_tests::RectNear;

using UiRegistryTest = ui_tests::UiTest;

// Checks that UI components can be handled as data, by field name and through scene files. The
// first test writes fields through FieldBinding, with a path from the canvas, a component type and
// a field name, and reads back values that only the setters could have corrected. The second saves
// a small canvas tree as text, loads it next to the original and compares placement, text values
// and the text of a second save.
TEST_F(UiRegistryTest, WritesByNameRunTheSettersWithTheirChecks) {
    Screen(1080, 1920);
    SceneObject* panel = Box("Panel", {200, 100});
    panel->AddComponent<CanvasGroup>();
    panel->AddComponent<ui::Image>();
    SceneObject* label = Box("Label", {100, 50}, panel);
    label->AddComponent<Text>();
    SceneObject* check = Box("Check", {20, 20}, panel);
    Graphic* mark = check->AddComponent<ui::Image>();
    auto* toggle = panel->AddComponent<Toggle>();
    // Set before the write to isOn, so that the setter has a graphic to hide.
    toggle->graphic = mark;

    // Out-of-range values end at the nearest limit: alpha 3 becomes 1, a fill of -1 becomes 0 and
    // a font size of 0 becomes 1.
    FieldBinding(*canvasObject, "Panel", CanvasGroup::StaticType(), "alpha").Set(3.0f);
    EXPECT_EQ(panel->GetComponent<CanvasGroup>()->GetAlpha(), 1.0f);
    FieldBinding(*canvasObject, "Panel", ui::Image::StaticType(), "fillAmount").Set(-1.0f);
    EXPECT_EQ(panel->GetComponent<ui::Image>()->GetFillAmount(), 0.0f);
    FieldBinding(*canvasObject, "Panel/Label", Text::StaticType(), "fontSize").Set(0);
    EXPECT_EQ(label->GetComponent<Text>()->GetFontSize(), 1);
    FieldBinding(*canvasObject, "Panel", Toggle::StaticType(), "isOn").Set(false);
    EXPECT_FALSE(mark->IsEnabled());
    // A rectangle moved by name places itself and its children at once, as a tween of the field would.
    FieldBinding(*canvasObject, "Panel", RectTransform::StaticType(), "anchoredPosition.x").Set(100.0f);
    EXPECT_TRUE(RectNear(RT(*panel).WorldRect(), {540, 910, 200, 100}));
    EXPECT_TRUE(RectNear(RT(*label).WorldRect(), {590, 935, 100, 50}));
}

class UiFiles : public scene_tests::TempAssets {};

TEST_F(UiFiles, AUiTreeSavesAndLoadsAsRectanglesWithItsValuesAndPlacement) {
    Scene& scene = app.GetWorld().CreateScene("Hud");
    // The objects created below go to the active scene, so this must come before them or the saved
    // scene would lack them.
    app.GetWorld().SetActiveScene(scene);
    SceneObject* canvas = CreateUiObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    SceneObject* title = CreateUiObject("Title", &canvas->GetTransform());
    RectTransform& rt = *RectTransform::Of(*title);
    rt.SetAnchorsAndPivot({0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    rt.SetSizeDelta({600, 120});
    rt.SetAnchoredPosition({0, -40});
    Text* text = title->AddComponent<Text>();
    text->SetText("Level 5");
    text->SetFontStyle(FontStyle::Bold);
    text->SetAlignment(TextAnchor::MiddleCenter);
    // No frame runs in this test, so layout is called by hand before a rectangle is read, here and
    // again after loading.
    CanvasSystem::Current().Layout();
    const Rect placed = rt.WorldRect();

    const std::string saved = SaveScene(scene);
    Scenes({{"scenes/Hud.scene", saved}});
    // Additive loading keeps the first scene, so both trees exist at once and the copy must be
    // reached through the loaded scene.
    Scene& loaded = SceneManager::System().LoadSceneNow("Hud", LoadSceneMode::Additive);
    CanvasSystem::Current().Layout();
    // The canvas is the first root and the title its only child.
    SceneObject& again = loaded.RootObjects()[0]->GetTransform().GetChild(0).GetSceneObject();
    RectTransform* read = RectTransform::Of(again);
    // Null here would mean the title came back without its rectangle.
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(RectNear(read->WorldRect(), placed));
    const Text* readText = again.GetComponent<Text>();
    ASSERT_NE(readText, nullptr);
    EXPECT_EQ(readText->GetText(), "Level 5");
    EXPECT_EQ(readText->GetFontStyle(), FontStyle::Bold);
    EXPECT_EQ(readText->GetAlignment(), TextAnchor::MiddleCenter);
    // An identical second save also covers the fields that are not compared one by one.
    EXPECT_EQ(SaveScene(loaded), saved);
}

} // namespace
