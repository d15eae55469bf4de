#pragma once
// Textures from files: PNG files under the assets root load through Resources.

#include "engine/render/Texture.h"

namespace engine {

// Lets Resources load ".png" files as textures named after their path. Safe to call more than once.
void RegisterTextureFiles();

} // namespace engine
