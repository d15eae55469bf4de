/*
 * Turns a finger's presses and drags into a direction kept in input_. A press may first move the
 * ring and then runs as a drag; OnDrag measures the finger from the ring's centre in ring radii,
 * passes that through Shaped, and moves the knob to match. Start records the ring's authored
 * place, to which SetMode later returns it, so Start has to run before SetMode.
 */
#include "engine/ui/OnScreenJoystick.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"

namespace engine::ui {

void OnScreenJoystick::Bind(TypeBuilder<OnScreenJoystick>& type) {
    RegisterEnum<JoystickKind>({{"Fixed", JoystickKind::Fixed},
                                {"Floating", JoystickKind::Floating},
                                {"Dynamic", JoystickKind::Dynamic},
                                {"Variable", JoystickKind::Variable}});
    RegisterEnum<JoystickAxis>(
        {{"Both", JoystickAxis::Both}, {"Horizontal", JoystickAxis::Horizontal}, {"Vertical", JoystickAxis::Vertical}});
    type.Field("kind", &OnScreenJoystick::kind)
        .Field("handleRange", &OnScreenJoystick::handleRange)
        .Field("deadZone", &OnScreenJoystick::deadZone)
        .Field("axisOptions", &OnScreenJoystick::axisOptions)
        .Field("snapX", &OnScreenJoystick::snapX)
        .Field("snapY", &OnScreenJoystick::snapY)
        .Field("moveThreshold", &OnScreenJoystick::moveThreshold)
        .Field("background", &OnScreenJoystick::background)
        .Field("handle", &OnScreenJoystick::handle);
}

void OnScreenJoystick::SetMode(JoystickKind mode) {
    // Thrown before anything changes, so a refused call leaves the mode and the ring as they were.
    if (mode == JoystickKind::Variable) throw std::invalid_argument("OnScreenJoystick.SetMode: Variable is no mode to play as");
    mode_ = mode;
    if (RectTransform* ring = background.Get()) {
        // Earlier presses may have carried the ring elsewhere.
        if (mode == JoystickKind::Fixed) ring->SetAnchoredPosition(fixedPlace_);
        ShowRing(mode == JoystickKind::Fixed);
    }
}

void OnScreenJoystick::Start() {
    // Read before any press can move the ring.
    if (RectTransform* ring = background.Get()) fixedPlace_ = ring->GetAnchoredPosition();
    ShowRing(Mode() == JoystickKind::Fixed);
}

void OnScreenJoystick::ShowRing(bool visible) {
    if (RectTransform* ring = background.Get()) ring->GetSceneObject().SetActive(visible);
}

void OnScreenJoystick::PlaceRing(const Vector2& screen) {
    RectTransform* ring = background.Get();
    if (!ring) return;
    // Uses the rectangle's centre, so the ring's pivot may lie anywhere.
    const Vector2 centre = ring->WorldRect().Center();
    const Transform* parent = ring->GetParent();
    // The anchored position moves the ring's local place one for one, so shift it by the distance
    // between the centre and the point, both seen from the parent.
    const Vector3 to = parent ? parent->InverseTransformPoint({screen.x, screen.y, 0.0f}) : Vector3(screen.x, screen.y, 0.0f);
    const Vector3 from = parent ? parent->InverseTransformPoint({centre.x, centre.y, 0.0f}) : Vector3(centre.x, centre.y, 0.0f);
    ring->SetAnchoredPosition(ring->GetAnchoredPosition() + Vector2(to.x - from.x, to.y - from.y));
}

void OnScreenJoystick::OnPointerDown(const PointerEventData& event) {
    // The ring must be in place before OnDrag measures from it, so such a press begins with a
    // direction near zero.
    if (Mode() != JoystickKind::Fixed) {
        ShowRing(true);
        PlaceRing(event.position);
    }
    OnDrag(event);
    if (onPressed) onPressed();
}

void OnScreenJoystick::OnDrag(const PointerEventData& event) {
    RectTransform* ring = background.Get();
    if (!ring) return;
    const Rect area = ring->WorldRect();
    const float radius = area.width * 0.5f;
    // A finger 30 from the centre of a ring 100 wide reads 0.6. A ring without width reads zero
    // instead of dividing by it.
    Vector2 raw = radius > 0.0f ? (event.position - area.Center()) / radius : Vector2(0.0f, 0.0f);
    // Dropping an axis before taking the length means the dead zone and the ring's following both
    // count just the axis that is kept.
    if (axisOptions == JoystickAxis::Horizontal) raw.y = 0.0f;
    if (axisOptions == JoystickAxis::Vertical) raw.x = 0.0f;
    const float magnitude = raw.Magnitude();
    // With radius 50, threshold 1 and the finger 1.5 radii out, the ring moves 25 and the finger
    // ends 1 radius from its centre. raw keeps its value from before the move, and Shaped caps its
    // length.
    if (Mode() == JoystickKind::Dynamic && magnitude > moveThreshold) {
        // Pull the ring along so that the finger stays `moveThreshold` radii from its centre.
        const Vector2 excess = raw / magnitude * (magnitude - moveThreshold) * radius;
        PlaceRing(area.Center() + excess);
    }
    input_ = Shaped(raw);
    if (RectTransform* knob = handle.Get()) {
        // The knob is placed in the ring's own units, so this takes Size and not the world
        // rectangle used above.
        const float localRadius = ring->Size().x * 0.5f;
        knob->SetAnchoredPosition(input_ * localRadius * handleRange);
    }
    if (onDrag) onDrag(input_);
}

Vector2 OnScreenJoystick::Shaped(Vector2 input) const {
    const float magnitude = input.Magnitude();
    // The comparison includes equality, so a zero input stops here even with no dead zone. Beyond
    // the zone the length is not rescaled: with 0.2, an input of 0.25 stays 0.25.
    if (magnitude <= deadZone) return Vector2(0.0f, 0.0f);
    // Caps the length and keeps the direction: (3, 4) becomes (0.6, 0.8).
    if (magnitude > 1.0f) input = input / magnitude;
    return Vector2(Snapped(input.x, input, true), Snapped(input.y, input, false));
}

float OnScreenJoystick::Snapped(float value, const Vector2& input, bool horizontal) const {
    if (value == 0.0f || !(horizontal ? snapX : snapY)) return value;
    // Within 22.5 degrees of the other axis the axis reads 0, otherwise its sign.
    const float angle = Vector2::Angle(input, horizontal ? Vector2(0.0f, 1.0f) : Vector2(1.0f, 0.0f));
    if (angle < 22.5f || angle > 157.5f) return 0.0f;
    return value > 0.0f ? 1.0f : -1.0f;
}

void OnScreenJoystick::OnPointerUp(const PointerEventData&) {
    // Cleared before onReleased runs, so a handler that reads Direction() there gets zero.
    input_ = Vector2(0.0f, 0.0f);
    if (RectTransform* knob = handle.Get()) knob->SetAnchoredPosition(Vector2(0.0f, 0.0f));
    if (Mode() != JoystickKind::Fixed) ShowRing(false);
    if (onReleased) onReleased();
}

} // namespace engine::ui
