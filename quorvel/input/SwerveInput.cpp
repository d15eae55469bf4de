/*
 * Turns finger movement into scaled steps on the event bus. A press records the position, and each
 * drag reports the difference from the last recorded one and then records its own, so the steps of
 * a gesture add up to its whole movement. Initialize has to run before SetInput, since it fetches
 * the Image.
 */
#include "quorvel/input/SwerveInput.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "quorvel/core/events/EventRunner.h"

namespace Quorvel::InputSystem {

using Managers::Events::EventRunner;

void SwerveInput::Bind(engine::TypeBuilder<SwerveInput>& type) { type.Field("sensitivity", &SwerveInput::sensitivity); }

void SwerveInput::Initialize() {
    inputArea = GetComponent<engine::ui::Image>();
    if (initialized) return;
    // The flag guards the division below: a second pass would divide by the width again. Later
    // calls only fetch the image anew.
    initialized = true;
    const int width = engine::Screen::Width();
    if (width <= 0) {
        engine::Log::Warning(fmt::format(
            "SwerveInput: the screen has no width yet, so the sensitivity keeps its authored {} instead of a share per pixel",
            sensitivity));
        return;
    }
    sensitivity /= static_cast<float>(width);
}

void SwerveInput::SetInput(bool enabled) { InputArea().SetRaycastTarget(enabled); }

engine::ui::Image& SwerveInput::InputArea() const {
    engine::ui::Image* image = inputArea.Get();
    if (!image) throw engine::MissingReference("SwerveInput: its object has no Image, or Initialize has not run");
    return *image;
}

void SwerveInput::OnPointerDown(const engine::ui::PointerEventData& event) {
    lastPosition = engine::Vector3(event.position.x, event.position.y, 0.0f);
    axisArgs.x = 0.0f;
    axisArgs.y = 0.0f;
    EventRunner::HoldStart(&axisArgs);
}

void SwerveInput::OnDrag(const engine::ui::PointerEventData& event) {
    axisArgs.x = sensitivity * (event.position.x - lastPosition.x);
    // Both axes use the share per pixel of the width, so equal distances count equally. With 10
    // authored and a width of 1000, a pixel is worth 0.01 and a 50-pixel drag reports 0.5.
    axisArgs.y = sensitivity * (event.position.y - lastPosition.y);
    EventRunner::Stationary(&axisArgs);
    lastPosition = engine::Vector3(event.position.x, event.position.y, 0.0f);
}

void SwerveInput::OnPointerUp(const engine::ui::PointerEventData&) {
    axisArgs.x = 0.0f;
    axisArgs.y = 0.0f;
    EventRunner::HoldFinish(&axisArgs);
}

} // namespace Quorvel::InputSystem
