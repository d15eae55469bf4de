#pragma once

namespace Quorvel {

// Registers the input sources, movement components, path following, the player controller and the
// camera followers.
void RegisterMovementTypes();

} // namespace Quorvel
