#pragma once

namespace Quorvel {

// Registers the input manager and the touch controls that report to the event bus.
void RegisterInputTypes();

} // namespace Quorvel
