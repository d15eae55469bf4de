#pragma once
// JoystickInput: the platform's on-screen joystick as an input source. It publishes what the
// joystick on its own object reports: on a press the first direction through OnInputDrag and then
// OnInputPressed, a direction after each drag, and OnInputReleased once the joystick has zeroed
// itself. So a movement component hears the first direction of a press before the press itself.

#include "engine/core/Ref.h"
#include "engine/ui/OnScreenJoystick.h"
#include "quorvel/movement/InputBase.h"

class JoystickInput : public InputBase {
    ENGINE_OBJECT(JoystickInput, InputBase, "JoystickInput")

public:
    static void Bind(engine::TypeBuilder<JoystickInput>& type);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::ui::OnScreenJoystick> joystick_;
};
