#pragma once
// OnScreenJoystick: a ring with a knob that a finger drags, reporting a direction with each axis in
// -1..1. Four kinds:
//   Fixed     the ring stays where it is authored;
//   Floating  the ring jumps to where the finger goes down and stays there for the press;
//   Dynamic   as Floating, and the ring follows a finger that goes beyond `moveThreshold`;
//   Variable  plays as whichever of the three SetMode chose (Fixed until then).
// A direction shorter than `deadZone` reads as zero, a longer one is at most 1 long; `axisOptions`
// keeps one axis only, and snapping turns an axis into -1, 0 or 1 by the direction's angle.
//
// A press is handled as a drag first, then announced; each drag ends with the direction; a release
// zeroes the direction and the knob, then is announced:
//
//     joystick->onDrag = [](Vector2 direction) { Steer(direction); };
//
// The joystick is the element that takes the presses (its image covers the area it answers to);
// `background` is the ring, a descendant, and `handle` the knob, a child of the ring anchored at its
// centre. The ring of a floating or dynamic joystick shows only while a finger is down.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

enum class JoystickKind { Fixed, Floating, Dynamic, Variable };
enum class JoystickAxis { Both, Horizontal, Vertical };

class OnScreenJoystick : public Component, public PointerHandler {
    ENGINE_OBJECT(OnScreenJoystick, Component, "Engine.UI.OnScreenJoystick")

public:
    static void Bind(TypeBuilder<OnScreenJoystick>& type);

    JoystickKind kind = JoystickKind::Fixed;
    // How far the knob travels, as a share of the ring's radius.
    float handleRange = 1.0f;
    // Directions shorter than this (0..1) read as zero.
    float deadZone = 0.0f;
    JoystickAxis axisOptions = JoystickAxis::Both;
    bool snapX = false;
    bool snapY = false;
    // Dynamic: how far out, in ring radii, the finger may go before the ring follows it.
    float moveThreshold = 1.0f;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    std::function<void()> onPressed;
    std::function<void(Vector2)> onDrag;
    std::function<void()> onReleased;

    Vector2 Direction() const { return input_; }
    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    // The kind a Variable joystick plays as: Fixed, Floating or Dynamic (Variable itself is refused
    // with std::invalid_argument).
    void SetMode(JoystickKind mode);
    // The kind in play: `kind`, or for a Variable joystick its mode.
    JoystickKind Mode() const { return kind == JoystickKind::Variable ? mode_ : kind; }

    void Start() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

private:
    // Moves the ring so that its centre lies on a screen point.
    void PlaceRing(const Vector2& screen);
    Vector2 Shaped(Vector2 input) const;
    float Snapped(float value, const Vector2& input, bool horizontal) const;
    void ShowRing(bool visible);

    Vector2 input_;
    JoystickKind mode_ = JoystickKind::Fixed;
    Vector2 fixedPlace_;  // the ring's authored anchored position
};

} // namespace engine::ui
