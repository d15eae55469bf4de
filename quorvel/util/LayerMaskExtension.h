#pragma once
// Layer-mask test by layer number.

#include <cstdint>

#include "engine/core/LayerMask.h"

namespace Quorvel::Extensions {

class LayerMaskExtension {
public:
    LayerMaskExtension() = delete;

    // True when bit (layer modulo 32) of the mask is set; the modulo is the mathematical one, so
    // layer -1 tests bit 31 and layer 33 bit 1.
    static bool Contains(engine::LayerMask mask, std::int32_t layer) {
        const std::uint32_t bit = static_cast<std::uint32_t>(layer) & 31u;
        return (mask.value & (1u << bit)) != 0;
    }
};

} // namespace Quorvel::Extensions
