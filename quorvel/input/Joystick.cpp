/*
 * Turns pointer events into a direction and draws it as a knob inside a ring. Initialize fetches
 * the Image and the rectangle that the other methods work on, so it has to run before SetInput and
 * before the first press. A press fixes startPoint, the ring's centre; each drag measures the
 * finger against that point, moves the knob and raises the result; the release returns the vector
 * to zero. Points are kept in canvas units from the rectangle's lower-left corner and converted to
 * centre-based places only when an element is positioned.
 */
#include "quorvel/input/Joystick.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/App.h"
#include "engine/ui/UiTweens.h"
#include "quorvel/core/events/EventArgs.h"
#include "quorvel/core/events/EventRunner.h"

namespace Quorvel::InputSystem {
namespace {

using engine::Mathf;
using Managers::Events::EventRunner;
using Managers::Events::Vector3Args;

// A child element's local position in its parent's space: for a rectangle anchored at its parent's
// centre, the anchored position.
void SetLocalPlace(engine::Transform& transform, const engine::Vector2& place) {
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&transform))
        rect->SetAnchoredPosition(place);
    else
        transform.SetLocalPosition(engine::Vector3(place.x, place.y, 0.0f));
}

} // namespace

void Joystick::Bind(engine::TypeBuilder<Joystick>& type) {
    type.Field("handlerRange", &Joystick::handlerRange)
        .Field("background", &Joystick::background)
        .Field("handler", &Joystick::handler)
        .Field("moveable", &Joystick::moveable)
        .Field("showGraphics", &Joystick::showGraphics)
        .Field("animated", &Joystick::animated)
        .Field("showDuration", &Joystick::showDuration)
        .Field("showEase", &Joystick::showEase)
        .Field("hideEase", &Joystick::hideEase)
        .Field("overShoot", &Joystick::overShoot)
        .AfterLoad(&Joystick::ClampRange);
}

// Runs after the authored fields are loaded, so 250 becomes 200 and -5 becomes 0. A range assigned
// later from code is not clamped, yet OnDrag relies on it not being negative.
void Joystick::ClampRange() { handlerRange = Mathf::Clamp(handlerRange, 0.0f, 200.0f); }

engine::ui::Image& Joystick::InputArea() const {
    engine::ui::Image* image = inputArea.Get();
    if (!image) throw engine::MissingReference("Joystick: its object has no Image, or Initialize has not run");
    return *image;
}

engine::ui::CanvasGroup& Joystick::Ring() const {
    engine::ui::CanvasGroup* ring = background.Get();
    if (!ring) throw engine::MissingReference("Joystick: the reference 'background' is not set");
    return *ring;
}

void Joystick::Initialize() {
    // Without graphics the ring is made transparent here and stays so, because
    // SetJoystickVisibility returns early in that case; input is still reported.
    if (!showGraphics) Ring().SetAlpha(0.0f);
    // An animated ring starts at scale zero so that its first showing grows from nothing.
    if (showGraphics && animated) Ring().GetTransform().SetLocalScale(engine::Vector3::zero);
    rectTransform = engine::ui::RectTransform::Of(GetSceneObject());
    inputArea = GetComponent<engine::ui::Image>();
    if (!rectTransform) throw engine::MissingReference("Joystick: its object is not a UI element");
    rectSize = rectTransform->Size();
}

void Joystick::SetInput(bool enabled) {
    InputArea().SetRaycastTarget(enabled);
    if (!enabled) SetJoystickVisibility(false);
}

void Joystick::SetJoystickVisibility(bool isVisible) {
    if (!showGraphics) return;
    engine::ui::CanvasGroup& ring = Ring();
    if (!animated) {
        ring.GetSceneObject().SetActive(isVisible);
        return;
    }
    // The earlier show or hide is stopped first; otherwise a quick release and press would leave
    // two sequences driving the same alpha and scale.
    joystickSequence.Kill(false);
    engine::Sequence sequence = engine::Sequence::Create(this);
    sequence.Join(engine::ui::UiTweens::Fade(ring, isVisible ? 1.0f : 0.0f, showDuration));
    sequence.Join(engine::Tween::Scale(ring.GetTransform(), isVisible ? engine::Vector3::one : engine::Vector3::zero,
                                       showDuration)
                      .SetEase(isVisible ? showEase : hideEase, overShoot));
    sequence.SetUnscaled();
    joystickSequence = sequence;
}

engine::Vector2 Joystick::ScreenPosToCanvasPos(const engine::Vector2& position) const {
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    // The point is turned into a share of the screen, then of the rectangle: on a 1080 x 1920
    // screen with a 540 x 960 rectangle, (270, 960) gives shares 0.25 and 0.5, hence (135, 480).
    const float tx = width > 0 ? Mathf::Clamp01(position.x / static_cast<float>(width)) : 0.0f;
    const float ty = height > 0 ? Mathf::Clamp01(position.y / static_cast<float>(height)) : 0.0f;
    const engine::Vector2 size = rectTransform ? rectTransform->Size() : rectSize;
    return engine::Vector2(size.x * tx, size.y * ty);
}

void Joystick::UpdateBackgroundPosition() {
    // Moves the origin from the lower-left corner to the centre, where the ring is anchored: with
    // a 540 x 960 rectangle, (135, 480) becomes (-135, 0).
    backgroundPosition = startPoint - rectSize / 2.0f;
    SetLocalPlace(Ring().GetTransform(), backgroundPosition);
}

void Joystick::OnPointerDown(const engine::ui::PointerEventData& event) {
    startPoint = ScreenPosToCanvasPos(event.position);
    UpdateBackgroundPosition();
    if (engine::Transform* knob = handler.Get()) SetLocalPlace(*knob, engine::Vector2(0.0f, 0.0f));
    SetJoystickVisibility(true);
    // The previous release zeroed inputData, so the next press reports the centre wherever the
    // finger lands.
    Vector3Args args(inputData.x, inputData.y, 0.0f);
    EventRunner::HoldStart(&args);
}

void Joystick::OnDrag(const engine::ui::PointerEventData& event) {
    handlerPoint = ScreenPosToCanvasPos(event.position);
    engine::Vector2 offset = handlerPoint - startPoint;
    const float d = offset.Magnitude();
    // Beyond the range the offset keeps its direction and is cut to the range's length. The
    // comparison is strict, so d is above 0 whenever it divides, even with a range of 0.
    if (d * d > handlerRange * handlerRange) offset = offset / d * handlerRange;
    if (moveable && d > handlerRange) {
        // Puts the centre exactly one range behind the finger. With range 75, a start of (100,
        // 100) and the finger at (250, 100), the offset is cut from 150 to 75, the centre moves to
        // (175, 100) and the report is (1, 0).
        startPoint = handlerPoint - offset;
        UpdateBackgroundPosition();
    }
    if (engine::Transform* knob = handler.Get()) SetLocalPlace(*knob, offset);
    // A range of 0 leaves the knob at the centre; it has no direction to report.
    inputData = handlerRange > 0.0f ? offset / handlerRange : engine::Vector2(0.0f, 0.0f);
    Vector3Args args(inputData.x, inputData.y, 0.0f);
    EventRunner::Stationary(&args);
}

void Joystick::OnPointerUp(const engine::ui::PointerEventData&) {
    SetJoystickVisibility(false);
    inputData = engine::Vector2(0.0f, 0.0f);
    Vector3Args args(0.0f, 0.0f, 0.0f);
    EventRunner::HoldFinish(&args);
}

} // namespace Quorvel::InputSystem
