#include "quorvel/util/ZKVector2Int.h"

#include <climits>
#include <cmath>

namespace Quorvel::Utility {
namespace {

std::int32_t TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2^31 is the first float past INT32_MAX; -2^31 itself converts exactly.
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Unsigned arithmetic is modular, and since C++20 converting back to a signed int is too.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace

ZKVector2Int::ZKVector2Int(const engine::Vector2& vector2) { SetFromVector2(vector2); }

engine::Vector2 ZKVector2Int::GetVector2() const { return {static_cast<float>(X), static_cast<float>(Y)}; }

void ZKVector2Int::SetFromVector2(const engine::Vector2& vector2) {
    X = TruncateToInt(vector2.x);
    Y = TruncateToInt(vector2.y);
}

void ZKVector2Int::Add(const ZKVector2Int& addedVector) {
    X = WrapAdd(X, addedVector.X);
    Y = WrapAdd(Y, addedVector.Y);
}

} // namespace Quorvel::Utility
