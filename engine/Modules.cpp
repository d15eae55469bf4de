/*
 * Passes each module's registration function to RegisterModule, core first and the interface last,
 * so a new module takes part once its own function is added to this list.
 */
#include "engine/Modules.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/TypeInfo.h"
#include "engine/path/PathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineModules() {
    RegisterModule(&RegisterCoreTypes);
    RegisterModule(&RegisterRenderTypes);
    RegisterModule(&RegisterPhysicsTypes);
    RegisterModule(&RegisterAudioTypes);
    RegisterModule(&RegisterPathTypes);
    RegisterModule(&RegisterAnimTypes);
    RegisterModule(&ui::RegisterUiTypes);
}

} // namespace engine
