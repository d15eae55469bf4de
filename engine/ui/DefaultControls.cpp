/*
 * Builds each standard control as a small tree of UI objects: a root of fixed size, parts placed
 * in it by anchors, and references from the control component to those parts. Button and toggle
 * labels, the check mark and the slider's fill have their raycast target switched off, so the
 * pointer hits the graphic behind them. Sprites come from the caller's Resources, and AddImage
 * copes with one that is none. The slider's parts are laid out to suit Slider, which moves its
 * fill and handle by their anchors.
 */
#include "engine/ui/DefaultControls.h"

#include "engine/ui/Controls.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"

namespace engine::ui {
namespace {

const Color kText{0.20f, 0.20f, 0.22f, 1.0f};

// Only for objects known to have a RectTransform, as the pointer is dereferenced unchecked.
RectTransform& RectOf(SceneObject& object) { return *RectTransform::Of(object); }

// A child filling its parent's rectangle, inset by `inset` units on every side.
SceneObject* Filling(const char* name, SceneObject& parent, float inset = 0.0f) {
    SceneObject* child = CreateUiObject(name, &parent.GetTransform());
    RectTransform& rt = RectOf(*child);
    rt.SetAnchorsAndPivot(Vector2::zero, Vector2::one, {0.5f, 0.5f});
    // With the anchors on the parent's corners, the size delta is added to the parent's size, so
    // the inset is taken off twice: 10 in an 80 unit box leaves 80 - 20 = 60.
    rt.SetSizeDelta({-2.0f * inset, -2.0f * inset});
    return child;
}

Image* AddImage(SceneObject& object, const Ref<Sprite>& sprite, const Color& color, bool sliced) {
    Image* image = object.AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    // Slicing works on a sprite's borders; without a sprite the image keeps its default type.
    if (sliced && sprite) image->SetImageType(ImageType::Sliced);
    return image;
}

} // namespace

DefaultControls::Resources DefaultControls::Standard() {
    Resources r;
    r.standard = UiSprites::RoundedRect();
    r.background = UiSprites::RoundedRect();
    r.inputField = UiSprites::RoundedFrame();
    r.knob = UiSprites::Circle();
    r.checkmark = UiSprites::Checkmark();
    r.dropdown = UiSprites::RoundedRect();
    r.mask = UiSprites::RoundedRect();
    return r;
}

SceneObject* DefaultControls::CreateText(const Resources&) {
    SceneObject* object = CreateUiObject("Text");
    RectOf(*object).SetSizeDelta({480.0f, 90.0f});
    Text* text = object->AddComponent<Text>();
    text->SetText("New Text");
    text->SetColor(kText);
    text->SetFontSize(44);
    return object;
}

SceneObject* DefaultControls::CreateToggle(const Resources& resources) {
    SceneObject* object = CreateUiObject("Toggle");
    RectOf(*object).SetSizeDelta({480.0f, 80.0f});
    Toggle* toggle = object->AddComponent<Toggle>();

    SceneObject* background = CreateUiObject("Background", &object->GetTransform());
    RectTransform& box = RectOf(*background);
    // Anchored to the top left corner with a centred pivot, so a centre at (40, -40) puts the left
    // and top edges of the 80 unit box on the toggle's own edges.
    box.SetAnchorsAndPivot({0.0f, 1.0f}, {0.0f, 1.0f}, {0.5f, 0.5f});
    box.SetSizeDelta({80.0f, 80.0f});
    box.SetAnchoredPosition({40.0f, -40.0f});
    Image* boxImage = AddImage(*background, resources.standard, Color::white, true);

    SceneObject* check = Filling("Checkmark", *background, 10.0f);
    Image* checkImage = AddImage(*check, resources.checkmark, kText, false);
    checkImage->SetRaycastTarget(false);

    SceneObject* label = CreateUiObject("Label", &object->GetTransform());
    RectTransform& labelRect = RectOf(*label);
    labelRect.SetAnchorsAndPivot(Vector2::zero, Vector2::one, {0.5f, 0.5f});
    // The label starts 24 units right of the 80 unit box and stops 10 short of the right edge: 480
    // - 104 - 10 = 366 units wide.
    labelRect.SetOffsetMin({104.0f, 0.0f});
    labelRect.SetOffsetMax({-10.0f, 0.0f});
    Text* text = label->AddComponent<Text>();
    text->SetText("Toggle");
    text->SetColor(kText);
    text->SetFontSize(44);
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetRaycastTarget(false);

    // The box takes the press tint, while the check mark is what Toggle shows and hides.
    toggle->targetGraphic = boxImage;
    toggle->graphic = checkImage;
    return object;
}

SceneObject* DefaultControls::CreateButton(const Resources& resources) {
    SceneObject* object = CreateUiObject("Button");
    RectOf(*object).SetSizeDelta({480.0f, 140.0f});
    // The image sits on the root itself, so one graphic is the button's face, its pointer target
    // and the part that is tinted.
    Image* image = AddImage(*object, resources.standard, Color::white, true);
    Button* button = object->AddComponent<Button>();
    button->targetGraphic = image;
    SceneObject* label = Filling("Text", *object);
    Text* text = label->AddComponent<Text>();
    text->SetText("Button");
    text->SetColor(kText);
    text->SetFontSize(52);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    return object;
}

SceneObject* DefaultControls::CreateSlider(const Resources& resources) {
    SceneObject* object = CreateUiObject("Slider");
    RectOf(*object).SetSizeDelta({480.0f, 60.0f});
    Slider* slider = object->AddComponent<Slider>();

    SceneObject* background = CreateUiObject("Background", &object->GetTransform());
    RectTransform& track = RectOf(*background);
    // Covers the middle half of the height: 0.25 to 0.75 of 60 units makes a bar 30 thick.
    track.SetAnchorsAndPivot({0.0f, 0.25f}, {1.0f, 0.75f}, {0.5f, 0.5f});
    track.SetSizeDelta(Vector2::zero);
    AddImage(*background, resources.background, Color(0.85f, 0.85f, 0.88f), true);

    SceneObject* fillArea = CreateUiObject("Fill Area", &object->GetTransform());
    RectTransform& area = RectOf(*fillArea);
    // Same anchors as the background, so the fill runs over the track. Slider also measures
    // pointer positions against this area, because it is the fill's parent.
    area.SetAnchorsAndPivot({0.0f, 0.25f}, {1.0f, 0.75f}, {0.5f, 0.5f});
    area.SetSizeDelta(Vector2::zero);
    SceneObject* fill = CreateUiObject("Fill", &fillArea->GetTransform());
    // Adds no length of its own, so along the slide axis the fill is just the span between its
    // anchors, which Slider::ShowValue sets.
    RectOf(*fill).SetSizeDelta(Vector2::zero);
    AddImage(*fill, resources.standard, Color(0.30f, 0.62f, 0.98f), true)->SetRaycastTarget(false);

    SceneObject* handleArea = CreateUiObject("Handle Slide Area", &object->GetTransform());
    RectTransform& slide = RectOf(*handleArea);
    // Spans the full width like the fill area, so the same share puts the handle's anchors at the
    // end of the fill.
    slide.SetAnchorsAndPivot(Vector2::zero, Vector2::one, {0.5f, 0.5f});
    slide.SetSizeDelta(Vector2::zero);
    SceneObject* handle = CreateUiObject("Handle", &handleArea->GetTransform());
    // Slider::ShowValue makes the handle's two anchors meet along the slide axis, so the 60 is
    // then its whole width.
    RectOf(*handle).SetSizeDelta({60.0f, 0.0f});
    Image* knob = AddImage(*handle, resources.knob, Color::white, false);
    knob->SetPreserveAspect(true);

    slider->fillRect = RectTransform::Of(*fill);
    slider->handleRect = RectTransform::Of(*handle);
    // A press tints the knob alone; the track and the fill keep their colours.
    slider->targetGraphic = knob;
    slider->SetValue(0.0f);
    slider->SetNormalizedValue(0.0f);
    return object;
}

} // namespace engine::ui
