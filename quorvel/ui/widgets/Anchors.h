#pragma once
// The nine anchor points of a rectangle, x from the left (0) to the right (1), y from the bottom (0)
// to the top (1), and a rectangle's anchoring as one record.

#include <cstdint>

#include "engine/math/Vector2.h"

enum class Anchors : std::int32_t {
    TopLeft = 0,
    TopMid = 1,
    TopRight = 2,
    MidLeft = 3,
    Middle = 4,
    MidRight = 5,
    BottomLeft = 6,
    BottomMid = 7,
    BottomRight = 8,
};

struct Anchor {
    engine::Vector2 min;
    engine::Vector2 max;
    engine::Vector2 pivot;
};

// The point an anchor value stands for; any value outside the nine stands for (0, 0).
engine::Vector2 AnchorPoint(Anchors anchor);
