#pragma once
// Layers: names for the 32 scene-object layers, and masks built from names. Layer 0 is "Default",
// 2 "Ignore Raycast" (left out of ray casts unless a mask names it), 4 "Water" and 5 "UI"; the others
// stay unnamed until the project names them. Main thread only.

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/LayerMask.h"

namespace engine {

class Layers {
public:
    Layers() = delete;

    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;

    // The layer's name; empty for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int layer);
    // The lowest layer with this name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // Names a layer; an empty name leaves it unnamed. A layer outside 0..31 throws std::invalid_argument.
    static void SetLayerName(int layer, std::string name);
    // The mask of the named layers; names no layer has add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

} // namespace engine
