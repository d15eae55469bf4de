#pragma once
// Standard controls: buttons with authored click calls, toggles and sliders. Each tints its target
// graphic while pressed and shrinks a little under the finger, as buttons of a mobile game do; a
// control that is not interactable (itself, or through a canvas group) takes no input.

#include <functional>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Selectable : public Component, public PointerHandler {
    ENGINE_OBJECT(Selectable, Component, "Engine.UI.Selectable")
public:
    static void Bind(TypeBuilder<Selectable>& type);

    bool interactable = true;
    // The graphic tinted by the colours below; none tints nothing.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white;
    Color pressedColor{0.85f, 0.85f, 0.85f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The control's scale while pressed, as a share of its scale at rest.
    float pressScale = 0.94f;

    bool IsPressed() const { return pressed_; }
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnDisable() override;

protected:
    // Tints the target for the control's state.
    void Refresh();

private:
    void Release();

    bool pressed_ = false;
    Vector3 restScale_ = Vector3::one;
};

class Button : public Selectable {
    ENGINE_OBJECT(Button, Selectable, "Engine.UI.Button")
public:
    static void Bind(TypeBuilder<Button>& type);

    // Called on every click, authored entries first, then listeners from code.
    CallbackList onClick;

    void OnPointerClick(const PointerEventData& event) override;
};

class Toggle : public Selectable {
    ENGINE_OBJECT(Toggle, Selectable, "Engine.UI.Toggle")
public:
    static void Bind(TypeBuilder<Toggle>& type);

    // Shown while the toggle is on (the check mark).
    Ref<Graphic> graphic;
    // Called with the new state whenever a click or SetIsOn changes it.
    std::function<void(bool)> onValueChanged;

    bool IsOn() const { return isOn_; }
    // Changes the state; `notify` false leaves onValueChanged uncalled.
    void SetIsOn(bool on, bool notify = true);

    void OnPointerClick(const PointerEventData& event) override;
    void Start() override { ShowState(); }

private:
    void ShowState();

    bool isOn_ = true;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
    ENGINE_OBJECT(Slider, Selectable, "Engine.UI.Slider")
public:
    static void Bind(TypeBuilder<Slider>& type);
    // A slider follows the finger; it does not shrink under it.
    Slider() { pressScale = 1.0f; }

    // The bar filled up to the value (its anchors follow the value) and the knob placed at it.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool wholeNumbers = false;
    std::function<void(float)> onValueChanged;

    float GetMinValue() const { return minValue_; }
    float GetMaxValue() const { return maxValue_; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    float GetValue() const { return value_; }
    // Held within the range (rounded when wholeNumbers); onValueChanged runs when it changes.
    void SetValue(float value);
    // The value as a share of the range, 0..1.
    float NormalizedValue() const;
    void SetNormalizedValue(float share);

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;

private:
    void SetFromPointer(const Vector2& screen);
    float Clamped(float value) const;
    void ShowValue();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
};

} // namespace engine::ui
