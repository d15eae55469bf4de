/*
 * Makes the render module's asset and component types known to the engine in one call, and ends by
 * running the separate registration for texture image files.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/ShadowDisc.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureFiles.h"

namespace engine {

// A further render type takes two edits here: an include of its header above and a RegisterType
// line in this list.
void RegisterRenderTypes() {
    RegisterType<Texture>();
    RegisterType<Sprite>();
    RegisterType<Material>();
    RegisterType<Mesh>();
    RegisterType<Camera>();
    RegisterType<Light>();
    RegisterType<MeshFilter>();
    RegisterType<MeshRenderer>();
    RegisterType<ParticleSystem>();
    RegisterType<ShadowDisc>();
    RegisterType<PrimitiveMesh>();
    RegisterTextureFiles();
}

} // namespace engine
