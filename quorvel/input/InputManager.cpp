/*
 * Starts the one touch control that the game refers to.
 */
#include "quorvel/input/InputManager.h"

namespace Quorvel::Managers {

void InputManager::Bind(engine::TypeBuilder<InputManager>& type) {
    type.Field("controlSystem", &InputManager::controlSystem);
}

void InputManager::Initialize() {
    InputControl* control = controlSystem.Get();
    if (!control) throw engine::MissingReference("InputManager.Initialize: the reference 'controlSystem' is not set");
    // Initialize has to come before SetInput: the joystick and swerve controls fetch their Image
    // in it, and their SetInput throws without one.
    control->Initialize();
    control->SetInput(true);
}

} // namespace Quorvel::Managers
