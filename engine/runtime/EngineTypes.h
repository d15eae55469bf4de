#pragma once
// Registers every engine type that authored files may name, so that loading finds them by name
// before any instance exists. The app calls it when it starts; calling it again does nothing.

namespace engine {

void RegisterEngineTypes();

} // namespace engine
