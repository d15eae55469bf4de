/*
 * Registers the scene object type first, then the transform type.
 */
#include "engine/core/CoreTypes.h"

#include "engine/core/SceneObject.h"

namespace engine {

void RegisterCoreTypes() {
    RegisterType<SceneObject>();
    RegisterType<Transform>();
}

} // namespace engine
