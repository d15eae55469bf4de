#pragma once
// Registers every framework type that authored scenes and assets name, so that loading finds them
// by their qualified names before any instance exists. Call once at start-up; calling again is
// harmless.

namespace Quorvel {

void RegisterFrameworkTypes();

} // namespace Quorvel
