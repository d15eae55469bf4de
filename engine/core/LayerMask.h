#pragma once
// LayerMask: a set of the 32 scene-object layers, one bit per layer, as physics queries and cameras
// take them.

#include <cstdint>
#include <initializer_list>

namespace engine {

struct LayerMask {
    std::uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}

    // The mask of exactly these layers (each 0..31; others are ignored).
    static constexpr LayerMask Of(std::initializer_list<int> layers) {
        LayerMask mask;
        for (int layer : layers)
            if (layer >= 0 && layer < 32) mask.value |= 1u << layer;
        return mask;
    }
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }

    // True when `layer` (0..31) is in the mask; any other layer is in no mask.
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0; }

    friend constexpr bool operator==(LayerMask, LayerMask) = default;
    friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return LayerMask(a.value | b.value); }
    friend constexpr LayerMask operator&(LayerMask a, LayerMask b) { return LayerMask(a.value & b.value); }
};

} // namespace engine
