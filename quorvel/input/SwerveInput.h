#pragma once
// SwerveInput: a full-screen touch area that reports how far the finger moved since its last report,
// scaled by a sensitivity given per screen width. A press raises hold start with (0, 0), each drag
// stationary with the scaled movement on both axes, the release hold finish with (0, 0). Every event
// carries the same record, changed before each raise: listeners copy what they need.

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "quorvel/core/events/EventArgs.h"
#include "quorvel/input/InputManager.h"

namespace Quorvel::InputSystem {

class SwerveInput : public InputControl, public engine::ui::PointerHandler {
    ENGINE_OBJECT(SwerveInput, InputControl, "Quorvel.InputSystem.SwerveInput")

public:
    static void Bind(engine::TypeBuilder<SwerveInput>& type);

    // Authored as output per full screen width; Initialize turns it into output per pixel, once.
    float sensitivity = 0.0f;

    // Takes the control's image and divides the sensitivity by the screen's width. With no width
    // yet (no display) it keeps the authored value and logs a warning.
    void Initialize() override;
    // The image's raycast-target flag: with it off no pointer event reaches the control.
    void SetInput(bool enabled) override;

    void OnPointerDown(const engine::ui::PointerEventData& event) override;
    void OnDrag(const engine::ui::PointerEventData& event) override;
    void OnPointerUp(const engine::ui::PointerEventData& event) override;

    const Managers::Events::Vector3Args& AxisArgs() const { return axisArgs; }

private:
    engine::ui::Image& InputArea() const;

    engine::Vector3 lastPosition;
    Managers::Events::Vector3Args axisArgs;
    engine::Ref<engine::ui::Image> inputArea;
    bool initialized = false;
};

} // namespace Quorvel::InputSystem
