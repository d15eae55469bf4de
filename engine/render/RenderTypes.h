#pragma once
// The render module's types that files name: textures (and their image files), sprites, materials,
// meshes, cameras, lights, renderers and particles.

namespace engine {

void RegisterRenderTypes();

} // namespace engine
