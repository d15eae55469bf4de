#pragma once
// Joystick: an on-screen ring with a knob, shown where the finger goes down. Each drag moves the
// knob towards the finger within `handlerRange` canvas units of the ring's centre and reports the
// knob's offset divided by the range, a vector of length at most 1; with `moveable` the ring is
// pulled along when the finger goes beyond the range. Hold start on a press, stationary on each
// drag, hold finish on the release, each with a record of its own. There is no dead zone.
//
// The whole screen maps linearly onto the control's rectangle, which is expected to cover it; the
// ring is a child of the control anchored at its centre, the knob a child of the ring likewise.

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "quorvel/input/InputManager.h"

namespace Quorvel::InputSystem {

class Joystick : public InputControl, public engine::ui::PointerHandler {
    ENGINE_OBJECT(Joystick, InputControl, "Quorvel.InputSystem.Joystick")

public:
    static void Bind(engine::TypeBuilder<Joystick>& type);

    // Radius within which the knob moves, canvas units, 0 to 200. At 0 every drag reports (0, 0).
    float handlerRange = 75.0f;
    engine::Ref<engine::ui::CanvasGroup> background;  // the ring
    engine::Ref<engine::Transform> handler;           // the knob, a child of the ring
    bool moveable = false;
    bool showGraphics = false;
    bool animated = false;
    float showDuration = 2.0f;
    engine::Ease showEase = engine::Ease::OutBack;
    engine::Ease hideEase = engine::Ease::InBack;
    float overShoot = 1.70158f;

    void Initialize() override;
    // The image's raycast-target flag; switching off also hides the ring.
    void SetInput(bool enabled) override;
    // Shows or hides the ring: nothing without graphics, at once unless animated, else by a fade and
    // a scale over showDuration on unscaled time.
    void SetJoystickVisibility(bool isVisible);

    void OnPointerDown(const engine::ui::PointerEventData& event) override;
    void OnDrag(const engine::ui::PointerEventData& event) override;
    void OnPointerUp(const engine::ui::PointerEventData& event) override;

    // A screen point in the control's rectangle, from its lower-left corner; each axis clamped to the
    // screen and 0 when the screen has no size on it.
    engine::Vector2 ScreenPosToCanvasPos(const engine::Vector2& position) const;

    engine::Vector2 StartPoint() const { return startPoint; }
    engine::Vector2 InputData() const { return inputData; }
    engine::Vector2 HandlerPoint() const { return handlerPoint; }

private:
    void ClampRange();
    void UpdateBackgroundPosition();
    engine::ui::Image& InputArea() const;
    engine::ui::CanvasGroup& Ring() const;

    engine::Vector2 startPoint;
    engine::Vector2 inputData;
    engine::Vector2 handlerPoint;
    engine::Vector2 backgroundPosition;
    engine::Vector2 rectSize;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::Image> inputArea;
    engine::Tween joystickSequence;
};

} // namespace Quorvel::InputSystem
