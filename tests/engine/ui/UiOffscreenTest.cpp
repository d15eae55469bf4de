// A finished panel drawn with real GL over a 3D view: an image, bold and plain text and a toggle,
// checked where their pixels land.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/App.h"
#include "engine/backends/OffscreenBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The colours are chosen so that DarkPixels can tell them apart. Summed over the three channels of
// 0 to 255, kInk comes to about 166, kAccent to about 451 and kCard to 765, so of these three only
// ink falls below its limit of 300.
const Color kInk{0.16f, 0.19f, 0.30f};
const Color kAccent{1.00f, 0.55f, 0.22f};
const Color kCard{1.0f, 1.0f, 1.0f};
const Color kShadow{0.0f, 0.0f, 0.0f, 0.35f};

// Dereferences what Of finds, so it is meant for objects that carry a RectTransform, such as those
// made by CreateUiObject.
RectTransform& RT(SceneObject& object) { return *RectTransform::Of(object); }

// Both anchors are the same point of the parent, so the size delta is the size itself and
// `position` runs from that point to the object's centre, y upwards. With anchor {0, 1}, position
// {110, -130} and size {140, 140}, the object starts 110 - 70 = 40 units in from the parent's left
// edge.
SceneObject* Place(const char* name, SceneObject& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    SceneObject* object = CreateUiObject(name, &parent.GetTransform());
    RT(*object).SetAnchorsAndPivot(anchor, anchor, {0.5f, 0.5f});
    RT(*object).SetSizeDelta(size);
    RT(*object).SetAnchoredPosition(position);
    return object;
}

Text* Label(SceneObject& object, const char* text, int size, FontStyle style, const Color& color,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text* label = object.AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetFontStyle(style);
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->SetRaycastTarget(false);
    return label;
}

ui::Image* Picture(SceneObject& object, Sprite* sprite, const Color& color, ImageType type = ImageType::Simple) {
    ui::Image* image = object.AddComponent<ui::Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    image->SetImageType(type);
    return image;
}

// The tests build a scene on the fixture's app, let the backend run frames and count pixels in the
// picture read back. The backend is built on `app`, so `app` has to stay declared before it:
// members are constructed in that order and destroyed in reverse.
class UiOffscreenTest : public testing::Test {
protected:
    // A skip raised in SetUp also keeps the test's body from running, so the bodies can use the
    // backend without checking that it opened.
    void SetUp() override {
        if (!backend.Open(540, 960)) GTEST_SKIP() << "No offscreen OpenGL ES here: " << backend.Error();
    }

    // Pixels inside a screen rectangle that are far darker than the card.
    static int DarkPixels(const engine::Image& image, const Rect& r) {
        int dark = 0;
        // Bounds are cut to whole pixels and the upper ones are left out. Nothing clamps them to
        // the picture, so the rectangle has to lie on the screen.
        for (int y = static_cast<int>(r.YMin()); y < static_cast<int>(r.YMax()); ++y)
            for (int x = static_cast<int>(r.XMin()); x < static_cast<int>(r.XMax()); ++x) {
                const Color32 c = image.At(x, y);
                // At a glyph's soft edge ink blends into the white card. Going from 765 down to
                // 166, the sum passes 300 only where ink covers about 78% of the pixel, so faint
                // edges are not counted.
                if (c.r + c.g + c.b < 300) ++dark;
            }
        return dark;
    }

    App app;
    OffscreenBackend backend{app};
};

TEST_F(UiOffscreenTest, APanelOverTheSkyShowsItsImageTextsAndToggleWhereTheyArePlaced) {
    // The 3D view: the level's sky.
    SceneObject* cameraObject = SceneObject::Create("Camera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::Background;
    Material* sky = Material::Create("Gradient");
    sky->SetColor("_TopColor", Color(0.33f, 0.62f, 0.96f));
    sky->SetColor("_BottomColor", Color(0.78f, 0.91f, 1.0f));
    camera->backgroundMaterial = sky;

    SceneObject* canvasObject = CreateUiObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<CanvasScaler>();
    Sprite* rounded = UiSprites::RoundedRect();
    Sprite* coin = UiSprites::Coin();

    // Top bar: settings at the left, the level in the centre, the coins at the right.
    SceneObject* settings = Place("Settings", *canvasObject, {0, 1}, {110, -130}, {140, 140});
    Picture(*settings, rounded, kAccent, ImageType::Sliced);
    settings->AddComponent<Button>();
    Picture(*Place("Gear", *settings, {0.5f, 0.5f}, {0, 0}, {92, 92}), UiSprites::Gear(), Color::white);
    Text* level = Label(*Place("Level", *canvasObject, {0.5f, 1}, {0, -130}, {500, 120}), "Level 5", 72,
                        FontStyle::Bold, Color::white);
    level->SetShadowColor(kShadow);
    SceneObject* counter = Place("Coins", *canvasObject, {1, 1}, {-170, -130}, {260, 110});
    Picture(*counter, rounded, Color(0, 0, 0, 0.25f), ImageType::Sliced);
    // The row sets its children side by side, which is why both are placed at {0, 0}. Their widths
    // and the gap, 76 + 14 + 130 = 220, fit in the counter's 260.
    auto* row = counter->AddComponent<HorizontalLayoutGroup>();
    row->childAlignment = TextAnchor::MiddleCenter;
    row->spacing = 14;
    Picture(*Place("Icon", *counter, {0.5f, 0.5f}, {0, 0}, {76, 76}), coin, Color(1.0f, 0.80f, 0.20f));
    SceneObject* amount = Place("Amount", *counter, {0.5f, 0.5f}, {0, 0}, {130, 90});
    Label(*amount, "125", 60, FontStyle::Bold, Color::white, TextAnchor::MiddleLeft)->SetShadowColor(kShadow);

    // The win panel over a dimmed backdrop.
    SceneObject* panel = CreateUiObject("Win Panel", &canvasObject->GetTransform());
    // Anchors at opposite corners with a zero size delta stretch the panel over the whole canvas,
    // so the backdrop also covers the strip below the card that is sampled at the end.
    RT(*panel).SetAnchorsAndPivot(Vector2::zero, Vector2::one, {0.5f, 0.5f});
    RT(*panel).SetSizeDelta(Vector2::zero);
    panel->AddComponent<CanvasGroup>();
    Picture(*panel, nullptr, Color(0.05f, 0.07f, 0.15f, 0.45f));
    SceneObject* card = Place("Card", *panel, {0.5f, 0.5f}, {0, -20}, {860, 980});
    Picture(*card, rounded, kCard, ImageType::Sliced);
    Text* title = Label(*Place("Title", *card, {0.5f, 1}, {0, -140}, {760, 140}), "Level 5", 110, FontStyle::Bold, kInk);
    Text* subtitle =
        Label(*Place("Subtitle", *card, {0.5f, 1}, {0, -260}, {760, 80}), "Completed!", 60, FontStyle::Normal, kAccent);
    SceneObject* reward = Place("Reward", *card, {0.5f, 0.5f}, {0, 40}, {400, 150});
    auto* rewardRow = reward->AddComponent<HorizontalLayoutGroup>();
    rewardRow->childAlignment = TextAnchor::MiddleCenter;
    rewardRow->spacing = 20;
    ui::Image* rewardCoin = Picture(*Place("Coin", *reward, {0.5f, 0.5f}, {0, 0}, {120, 120}), coin, Color(1.0f, 0.80f, 0.20f));
    Label(*Place("Gain", *reward, {0.5f, 0.5f}, {0, 0}, {180, 120}), "+25", 90, FontStyle::Bold, kInk,
          TextAnchor::MiddleLeft);

    DefaultControls::Resources resources = DefaultControls::Standard();
    SceneObject* toggleObject = DefaultControls::CreateToggle(resources);
    toggleObject->GetTransform().SetParent(&card->GetTransform(), false);
    RT(*toggleObject).SetAnchorsAndPivot({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f});
    RT(*toggleObject).SetAnchoredPosition({0, -130});
    Toggle* toggle = toggleObject->GetComponent<Toggle>();
    // The box is repainted in a pale colour whose channels sum to about 709, so that only the
    // check mark can count as dark inside it.
    RectTransform& box = RT(toggleObject->GetTransform().Find("Background")->GetSceneObject());
    toggleObject->GetTransform().Find("Background")->GetSceneObject().GetComponent<ui::Image>()->SetColor(
        Color(0.90f, 0.92f, 0.96f));
    Text* soundLabel = toggleObject->GetTransform().Find("Label")->GetSceneObject().GetComponent<Text>();
    soundLabel->SetText("Sound");
    soundLabel->SetColor(kInk);
    soundLabel->SetFontSize(52);
    toggle->SetIsOn(true, false);

    SceneObject* next = Place("Next", *card, {0.5f, 0}, {0, 150}, {560, 170});
    Picture(*next, rounded, kAccent, ImageType::Sliced);
    next->AddComponent<Button>();
    Label(*Place("Label", *next, {0.5f, 0.5f}, {0, 0}, {560, 170}), "Next", 80, FontStyle::Bold, Color::white)
        ->SetShadowColor(Color(0.45f, 0.20f, 0.0f, 0.35f));

    backend.RunFrames(2);
    // This picture is kept for the later checks too: the gold, the check mark and the sky are read
    // from it even after the title's style or the toggle has changed.
    const engine::Image image = backend.ReadPixels();
    backend.Screenshot(testing::TempDir() + "ui-panel.png");

    // Dark text in the title's and the label's rectangles, none in the card's empty band below the subtitle.
    const Rect titleRect = RT(title->GetSceneObject()).WorldRect();
    EXPECT_GT(DarkPixels(image, titleRect), 1500);
    EXPECT_GT(DarkPixels(image, RT(soundLabel->GetSceneObject()).WorldRect()), 300);
    const Rect subtitleRect = RT(subtitle->GetSceneObject()).WorldRect();
    // The band lies 5 to 25 pixels under the subtitle. On the card the subtitle ends 190 units
    // above the centre and the reward row begins at 115, which leaves 75 units of bare card
    // between them.
    EXPECT_EQ(DarkPixels(image, Rect(subtitleRect.x, subtitleRect.y - 25, subtitleRect.width, 20)), 0);
    // The bold title is heavier than a plain one of the same size would be: compare with its regular twin.
    const int boldInk = DarkPixels(image, titleRect);
    title->SetFontStyle(FontStyle::Normal);
    backend.RunFrames(1);
    // The plain title must lose more than a tenth of the dark pixels: with 2000 for bold, it has
    // to stay below 1800.
    EXPECT_LT(DarkPixels(backend.ReadPixels(), titleRect), boldInk * 9 / 10);
    title->SetFontStyle(FontStyle::Bold);

    // The coin is the image's gold; the toggle's check mark shows in its box while it is on.
    const Rect coinRect = RT(rewardCoin->GetSceneObject()).WorldRect();
    // The rectangle is read after the frames have run, since the row decides where the coin ends
    // up. The tint alone would give about 255, 204, 51.
    const Color32 gold = image.At(static_cast<int>(coinRect.Center().x), static_cast<int>(coinRect.Center().y));
    EXPECT_GT(gold.r, 230);
    EXPECT_GT(gold.g, 180);
    EXPECT_LT(gold.b, 90);
    const Rect boxRect = box.WorldRect();
    EXPECT_GT(DarkPixels(image, boxRect), 40);
    toggle->SetIsOn(false, false);
    backend.RunFrames(1);
    EXPECT_EQ(DarkPixels(backend.ReadPixels(), boxRect), 0);
    // Below the card the sky shows through the dimmed backdrop.
    const Color32 below = image.At(270, 100);
    EXPECT_GT(below.b, below.r + 40);
    // The sky's own blue is at least 0.96, about 245, so a value under 230 needs the backdrop.
    // Blending 45% of its 0.15 over a blue of 1.0 gives about 0.62, or 157.
    EXPECT_LT(below.b, 230);
}

} // namespace

namespace {

// A label at a size nothing was drawn at before shows its glyphs in the first frame that draws it, as
// in every frame after: the atlas that took its new glyphs is uploaded again and drawn from at once.
TEST_F(UiOffscreenTest, ALabelShowsItsGlyphsInTheFirstFrameThatDrawsIt) {
    SceneObject::Create("Camera")->AddComponent<Camera>();
    SceneObject* canvas = CreateUiObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    SceneObject* card = Place("Card", *canvas, {0.5f, 0.5f}, {0, 0}, {860, 400});
    Picture(*card, UiSprites::RoundedRect(), kCard, ImageType::Sliced);
    // This frame is drawn before the label exists, so the label's glyphs are new to an atlas
    // already in use. Size 97 must stay unused by the other labels, or its glyphs could be there
    // beforehand.
    backend.RunFrames(1);
    Text* label = Label(*Place("LevelText", *card, {0.5f, 0.5f}, {0, 0}, {760, 160}), "Level 7", 97, FontStyle::Bold, kInk);
    backend.RunFrames(1);
    const Rect r = RT(label->GetSceneObject()).WorldRect();
    const int first = DarkPixels(backend.ReadPixels(), r);
    backend.RunFrames(2);
    const int later = DarkPixels(backend.ReadPixels(), r);
    // Without this floor, a label that never appeared would pass the comparison below as 0 against
    // 0.
    EXPECT_GT(later, 1000);
    // The tolerance is a twentieth of the later count, so 2000 dark pixels allow a difference of
    // 100.
    EXPECT_NEAR(first, later, later / 20) << "the first frame's label differs from the next frames'";
}

} // namespace
