#pragma once
// The core module's types that files name: scene objects and transforms.

namespace engine {

void RegisterCoreTypes();

} // namespace engine
