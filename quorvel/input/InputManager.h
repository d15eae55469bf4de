#pragma once
// The framework's touch controls that report to the event bus: hold start when a finger goes down
// on the control, stationary on every drag, hold finish when it is lifted. A game has one control,
// held by the input manager, which the bootstrap has prepare and switch on during start-up. The
// first hold start is what starts a level that waits for a press.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The base of the controls; both operations do nothing here.
class InputControl : public engine::Component {
    ENGINE_OBJECT(InputControl, engine::Component, "InputControl")

public:
    virtual void Initialize() {}
    // Lets pointer events reach the control, or keeps them away.
    virtual void SetInput(bool enabled) { (void)enabled; }
};

namespace Quorvel::Managers {

class InputManager : public engine::Component {
    ENGINE_OBJECT(InputManager, engine::Component, "Quorvel.Managers.InputManager")

public:
    static void Bind(engine::TypeBuilder<InputManager>& type);

    // The control the game uses.
    engine::Ref<InputControl> controlSystem;

    // Prepares the control and switches it on; without one it throws engine::MissingReference.
    void Initialize();
};

} // namespace Quorvel::Managers
