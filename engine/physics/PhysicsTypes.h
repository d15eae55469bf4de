#pragma once
// The physics module's types that files name: bodies, colliders and the character controller.

namespace engine {

void RegisterPhysicsTypes();

} // namespace engine
