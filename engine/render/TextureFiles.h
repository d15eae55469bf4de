#pragma once
// Textures from files and from code: PNG files under the assets root load through Resources, and
// the few textures the game's look needs are made here rather than drawn by hand.

#include <string_view>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// Lets Resources load ".png" files as textures named after their path. Safe to call more than once.
void RegisterTextureFiles();

class ProceduralTextures {
public:
    // A road surface, repeating along v: `base` with a `edgeFraction`-wide band of `edge` at each
    // side and a centre dash of `stripe` (`stripeWidth` wide, over half of each repeat). Point
    // filtered across, so the edges stay crisp when the texture is tiled.
    static Texture* RoadStripes(const Color& base, const Color& edge, const Color& stripe, float edgeFraction = 0.08f,
                                float stripeWidth = 0.04f, int width = 64, int height = 64);
    // `cells` x `cells` squares alternating between two colours, e.g. a finish band.
    static Texture* Checkerboard(const Color& a, const Color& b, int cells = 8, int cellPixels = 8);
};

} // namespace engine
