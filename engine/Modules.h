#pragma once
// The engine's modules, each registering its own types (RegisterModule): the app registers them all
// when it starts, so that loading finds every engine type by name before any instance exists.
// Registering again does nothing.

namespace engine {

void RegisterEngineModules();

} // namespace engine
