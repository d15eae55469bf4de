/*
 * Forwards the on-screen joystick's three callbacks into the shared input slots from Awake until
 * OnDestroy.
 */
#include "quorvel/movement/JoystickInput.h"

void JoystickInput::Bind(engine::TypeBuilder<JoystickInput>& type) { type.Requires<engine::ui::OnScreenJoystick>(); }

void JoystickInput::Awake() {
    engine::ui::OnScreenJoystick* joystick = GetComponent<engine::ui::OnScreenJoystick>();
    joystick_ = joystick;
    if (!joystick) return;
    joystick->onDrag = [](engine::Vector2 direction) { OnInputDrag.Invoke(direction); };
    joystick->onPressed = [] { OnInputPressed.Invoke(); };
    joystick->onReleased = [] { OnInputReleased.Invoke(); };
}

void JoystickInput::OnDestroy() {
    // The lambdas capture nothing and would go on publishing after this component's end, so they
    // are taken off a joystick that still exists.
    if (engine::ui::OnScreenJoystick* joystick = joystick_.Get()) {
        joystick->onDrag = nullptr;
        joystick->onPressed = nullptr;
        joystick->onReleased = nullptr;
    }
}
