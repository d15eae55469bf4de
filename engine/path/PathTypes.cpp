/*
 * Registers the path component's type under the name that files use.
 */
#include "engine/path/PathTypes.h"

#include "engine/path/PathComponent.h"

namespace engine {

void RegisterPathTypes() { RegisterType<PathComponent>(); }

} // namespace engine
