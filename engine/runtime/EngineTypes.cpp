#include "engine/runtime/EngineTypes.h"

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

void RegisterEngineTypes() {
    RegisterType<Transform>();
    RegisterType<Texture>();
    RegisterType<Sprite>();
    RegisterType<Material>();
    RegisterType<Mesh>();
}

} // namespace engine
