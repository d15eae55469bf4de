/*
 * Turns an anchor's number into a point.
 */
#include "quorvel/ui/widgets/Anchors.h"

engine::Vector2 AnchorPoint(Anchors anchor) {
    const auto value = static_cast<std::int32_t>(anchor);
    if (value < 0 || value > 8) return engine::Vector2::zero;
    // MidRight, 5, is column 2, row 1: (1, 0.5).
    return {static_cast<float>(value % 3) * 0.5f, 1.0f - static_cast<float>(value / 3) * 0.5f};
}
