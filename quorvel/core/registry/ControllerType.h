#pragma once
// ControllerType: the kind of control the game uses. With None a loaded level starts at once,
// otherwise at the player's first press.

#include <cstdint>

namespace Quorvel::Managers {

enum class ControllerType : std::int32_t { None = 0, Tap = 1, HoldDown = 2, Swipe = 3, Swerve = 4, HorizontalSwerve = 5 };

// Lets authored files name the values; safe to call more than once.
void RegisterControllerType();

} // namespace Quorvel::Managers
