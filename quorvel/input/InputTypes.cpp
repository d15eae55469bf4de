/*
 * Makes the input components and the names of the eases known to the engine's type system, so that
 * authored data can refer to them.
 */
#include "quorvel/input/InputTypes.h"

#include "engine/core/TypeInfo.h"
#include "engine/tween/Ease.h"
#include "quorvel/input/InputManager.h"
#include "quorvel/input/Joystick.h"
#include "quorvel/input/SwerveInput.h"

namespace Quorvel {

void RegisterInputTypes() {
    // Authored eases are stored by their names.
    engine::EnumInfo& eases = engine::EnumTable<engine::Ease>();
    // Clearing first keeps a second call from listing each ease twice.
    eases.values.clear();
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const auto ease = static_cast<engine::Ease>(i);
        eases.values.emplace_back(std::string(engine::EaseName(ease)), i);
    }
    engine::RegisterType<InputControl>();
    engine::RegisterType<Managers::InputManager>();
    engine::RegisterType<InputSystem::SwerveInput>();
    engine::RegisterType<InputSystem::Joystick>();
}

} // namespace Quorvel
