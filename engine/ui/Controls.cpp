/*
 * Turns pointer events into the pressed look and the value changes of buttons, toggles and
 * sliders. Selectable holds the press: a pointer down saves the scale, shrinks and tints the
 * control, and Release undoes this on pointer up or disable. Toggle and Slider route clicks,
 * presses and drags through their setters, which store the new state, show it on the linked parts
 * and only then call the listener, so a callback finds everything up to date. Both show their
 * state once more after loading.
 */
#include "engine/ui/Controls.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Share.h"

namespace engine::ui {

// Selectable --------------------------------------------------------------------------------------

void Selectable::Bind(TypeBuilder<Selectable>& type) {
    type.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("pressScale", &Selectable::pressScale);
}

void Selectable::Refresh() {
    Graphic* target = targetGraphic.Get();
    if (!target) return;
    // The disabled colour wins over the pressed one, so a control switched off in mid-press is
    // tinted as disabled at the next refresh.
    target->SetColor(!interactable ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Selectable::OnPointerDown(const PointerEventData&) {
    // A second press before the release must not get through: restScale_ would take the shrunken
    // scale, and 0.94 of 0.94 would leave the control at 0.8836 with no way back to 1.
    if (!interactable || pressed_) return;
    pressed_ = true;
    Transform& transform = GetTransform();
    restScale_ = transform.GetLocalScale();
    transform.SetLocalScale(restScale_ * pressScale);
    Refresh();
}

void Selectable::OnPointerUp(const PointerEventData&) { Release(); }

// Ends a press in progress, so the control is not still shrunken when it is enabled again.
void Selectable::OnDisable() { Release(); }

void Selectable::Release() {
    if (!pressed_) return;
    // Cleared before Refresh, which would otherwise pick the pressed colour again.
    pressed_ = false;
    GetTransform().SetLocalScale(restScale_);
    Refresh();
}

// Button ------------------------------------------------------------------------------------------

void Button::Bind(TypeBuilder<Button>& type) { type.Field("onClick", &Button::onClick); }

void Button::OnPointerClick(const PointerEventData&) {
    if (interactable) onClick.Invoke();
}

// Toggle ------------------------------------------------------------------------------------------

void Toggle::Bind(TypeBuilder<Toggle>& type) {
    // Loading sets isOn without notifying. SetIsOn returns early when the loaded state equals the
    // default, true, so ShowState runs after the load to bring the check mark in line.
    type.Field("graphic", &Toggle::graphic)
        .Property("isOn", &Toggle::IsOn, [](Toggle& toggle, bool on) { toggle.SetIsOn(on, false); })
        .AfterLoad(&Toggle::ShowState);
}

void Toggle::ShowState() {
    if (Graphic* check = graphic.Get()) check->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowState();
    if (notify && onValueChanged) onValueChanged(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (interactable) SetIsOn(!isOn_);
}

// Slider ------------------------------------------------------------------------------------------

void Slider::Bind(TypeBuilder<Slider>& type) {
    RegisterEnum<SliderDirection>({{"LeftToRight", SliderDirection::LeftToRight},
                                   {"RightToLeft", SliderDirection::RightToLeft},
                                   {"BottomToTop", SliderDirection::BottomToTop},
                                   {"TopToBottom", SliderDirection::TopToBottom}});
    // The references, direction and wholeNumbers are plain fields that redraw nothing when set,
    // hence ShowValue after the load.
    type.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Property("minValue", &Slider::GetMinValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::GetMaxValue, &Slider::SetMaxValue)
        .Property("value", &Slider::GetValue, &Slider::SetValue)
        .AfterLoad(&Slider::ShowValue);
}

float Slider::Clamped(float value) const {
    // Ordering the bounds first lets a minimum above the maximum work as a range that runs
    // downward.
    const float low = std::min(minValue_, maxValue_), high = std::max(minValue_, maxValue_);
    // The negated test also catches NaN, which fails every comparison, and sends it to the low
    // bound.
    if (!(value >= low)) value = low;
    if (value > high) value = high;
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetMinValue(float value) {
    minValue_ = value;
    SetValue(value_);
    // SetValue returns early when the value still fits, yet its share has changed: 5 is at 0.5 in
    // 0..10 but at about 0.17 in 4..10, so the bar is redrawn here.
    ShowValue();
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    SetValue(value_);
    ShowValue();
}

void Slider::SetValue(float value) {
    value = Clamped(value);
    // Compared after clamping: setting 12 on a 0..10 slider already at 10 changes nothing and
    // calls no listener.
    if (value == value_) return;
    value_ = value;
    ShowValue();
    if (onValueChanged) onValueChanged(value_);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero, so it counts as share 0.
    if (maxValue_ == minValue_) return 0.0f;
    return ClampShare((value_ - minValue_) / (maxValue_ - minValue_));
}

// A share outside 0..1 needs no check here, as SetValue clamps the result: 1.5 on 0..10 gives 15,
// held to 10.
void Slider::SetNormalizedValue(float share) { SetValue(minValue_ + (maxValue_ - minValue_) * share); }

// Moves only the anchors along the slide axis and keeps the others and the pivot. At share 0.3 a
// LeftToRight fill spans 0 to 0.3 with the handle at 0.3; a RightToLeft fill spans 0.7 to 1 with
// the handle at 0.7.
void Slider::ShowValue() {
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float share = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 low = fill->GetAnchorMin(), high = fill->GetAnchorMax();
        low[axis] = reversed ? 1.0f - share : 0.0f;
        high[axis] = reversed ? 1.0f : share;
        fill->SetAnchorsAndPivot(low, high, fill->GetPivot());
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 low = handle->GetAnchorMin(), high = handle->GetAnchorMax();
        low[axis] = high[axis] = reversed ? 1.0f - share : share;
        handle->SetAnchorsAndPivot(low, high, handle->GetPivot());
    }
}

void Slider::SetFromPointer(const Vector2& screen) {
    // The fill's parent is the track the value runs along; without a fill, the slider itself.
    const RectTransform* track = fillRect ? fillRect->ParentRect() : nullptr;
    if (!track) track = RectTransform::Of(GetSceneObject());
    if (!track) return;
    const Transform& transform = track->GetTransform();
    // The pointer is taken as a world point at the track's own depth, then brought into the
    // track's space, where the rectangle is measured.
    const Vector3 local = transform.InverseTransformPoint({screen.x, screen.y, transform.GetPosition().z});
    const Rect r = track->GetRect();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float length = vertical ? r.height : r.width;
    if (length <= 0.0f) return;
    // On a track 400 wide with XMin at -200, a local x of -100 gives 100 / 400 = 0.25, or 0.75
    // once reversed. Dragging past an end holds the end value.
    const float share = ClampShare(vertical ? (local.y - r.YMin()) / length : (local.x - r.XMin()) / length);
    SetNormalizedValue(reversed ? 1.0f - share : share);
}

void Slider::OnPointerDown(const PointerEventData& event) {
    Selectable::OnPointerDown(event);
    // A press alone moves the value to the finger, without waiting for a drag.
    if (interactable) SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEventData& event) {
    if (interactable) SetFromPointer(event.position);
}

} // namespace engine::ui
