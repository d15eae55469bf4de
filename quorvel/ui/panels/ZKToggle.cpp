/*
 * Keeps a switch's value, sprite and knob position in step. Setup applies a state instantly, while
 * a release flips the value and slides the knob; both go through ShowSprite and share one tween,
 * which is killed before the knob is given a new place.
 */
#include "quorvel/ui/panels/ZKToggle.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

void ZKToggle::Bind(engine::TypeBuilder<ZKToggle>& type) {
    type.Field("value", &ZKToggle::value)
        .Field("icon", &ZKToggle::icon)
        .Field("activeSprite", &ZKToggle::activeSprite)
        .Field("passiveSprite", &ZKToggle::passiveSprite)
        .Field("disablePosition", &ZKToggle::disablePosition)
        .Field("enabledPosition", &ZKToggle::enabledPosition)
        .Field("transitionDuration", &ZKToggle::transitionDuration)
        .Field("ease", &ZKToggle::ease);
}

// An unset icon and an icon without a rectangle end in the same exception.
engine::ui::RectTransform& ZKToggle::Knob() const {
    engine::ui::Image* knob = icon.Get();
    engine::ui::RectTransform* rect = knob ? knob->GetRectTransform() : nullptr;
    if (!rect) throw engine::MissingReference("ZKToggle on '" + GetName() + "': icon is not set");
    return *rect;
}

void ZKToggle::ShowSprite() {
    engine::ui::Image* knob = icon.Get();
    if (!knob) throw engine::MissingReference("ZKToggle on '" + GetName() + "': icon is not set");
    knob->SetSprite(value ? activeSprite : passiveSprite);
}

void ZKToggle::Setup(bool isEnabled, std::function<void(bool)> callback) {
    value = isEnabled;
    ShowSprite();
    // A slide left running would overwrite the position set on the next line.
    transition.Kill(false);
    Knob().SetAnchoredPosition(value ? enabledPosition : disablePosition);
    onValueChanged = std::move(callback);
}

void ZKToggle::MoveKnob(engine::Vector2 position) {
    transition.Kill(false);
    transition = engine::ui::UiTweens::AnchorPos(Knob(), position, transitionDuration).SetEase(ease).SetUnscaled();
}

void ZKToggle::OnPointerDown(const engine::ui::PointerEventData&) {}

void ZKToggle::OnPointerUp(const engine::ui::PointerEventData&) {
    value = !value;
    ShowSprite();
    MoveKnob(value ? enabledPosition : disablePosition);
    // Called last, so the callback finds the value and sprite already changed. The check matters
    // because calling an empty std::function throws, and a toggle that never had Setup has none.
    if (onValueChanged) onValueChanged(value);
}
