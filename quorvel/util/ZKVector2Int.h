#pragma once
// ZKVector2Int: a pair of 32-bit ints made from and turned into float vectors.

#include <cstdint>

#include "engine/math/Vector2.h"

namespace Quorvel::Utility {

struct ZKVector2Int {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    ZKVector2Int() = default;
    ZKVector2Int(std::int32_t x, std::int32_t y) : X(x), Y(y) {}
    // Each component truncated toward zero; beyond the int range it saturates, and NaN gives 0.
    explicit ZKVector2Int(const engine::Vector2& vector2);

    engine::Vector2 GetVector2() const;
    // Stores the truncated components, as the constructor from a Vector2 does.
    void SetFromVector2(const engine::Vector2& vector2);
    // Adds the other's X and Y in place, wrapping around in two's complement.
    void Add(const ZKVector2Int& addedVector);

    friend bool operator==(const ZKVector2Int&, const ZKVector2Int&) = default;
};

} // namespace Quorvel::Utility
