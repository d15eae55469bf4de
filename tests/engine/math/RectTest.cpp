/*
 * Checks a rectangle held as a corner and a size: first the edges, centre and size derived from
 * them, then whether it contains a point, then whether two rectangles overlap. The last two run
 * through tables of inputs with expected answers and print the failing input.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Rect.h"

namespace {

using namespace engine;

TEST(RectTest, EdgesCenterAndMinMaxConstruction) {
    const Rect r{1.0f, 2.0f, 4.0f, 6.0f};
    EXPECT_EQ(r.XMin(), 1.0f);
    EXPECT_EQ(r.XMax(), 5.0f);
    EXPECT_EQ(r.YMin(), 2.0f);
    EXPECT_EQ(r.YMax(), 8.0f);
    EXPECT_EQ(r.Center(), Vector2(3.0f, 5.0f));
    EXPECT_EQ(r.Size(), Vector2(4.0f, 6.0f));
    EXPECT_EQ(Rect::MinMaxRect(1.0f, 2.0f, 5.0f, 8.0f), r);
    EXPECT_EQ(Rect(Vector2(1.0f, 2.0f), Vector2(4.0f, 6.0f)), r);
}

TEST(RectTest, ContainsIsHalfOpen) {
    const Rect r{0.0f, 0.0f, 10.0f, 5.0f};
    struct Case {
        Vector2 point;
        bool inside;
    };
    // Lower edges belong to the rect and upper ones do not: (0, 0) is inside, while x = 10 or y =
    // 5 is already outside.
    const Case cases[] = {
        {{0.0f, 0.0f}, true},   {{5.0f, 2.5f}, true},    {{9.999f, 4.999f}, true}, {{10.0f, 2.0f}, false},
        {{2.0f, 5.0f}, false},  {{-0.001f, 1.0f}, false}, {{3.0f, -1.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << testing::PrintToString(c.point);
    // Two rects sharing an edge claim a point on it only once.
    const Rect left{0.0f, 0.0f, 5.0f, 5.0f}, right{5.0f, 0.0f, 5.0f, 5.0f};
    EXPECT_FALSE(left.Contains({5.0f, 1.0f}));
    EXPECT_TRUE(right.Contains({5.0f, 1.0f}));
    // A width of -2 spans 5 down to 3, yet x = 4 is still not counted as inside.
    EXPECT_FALSE(Rect(5.0f, 5.0f, -2.0f, 2.0f).Contains({4.0f, 6.0f}));
}

TEST(RectTest, OverlapsNeedsSharedInterior) {
    const Rect r{0.0f, 0.0f, 4.0f, 4.0f};
    struct Case {
        Rect other;
        bool overlaps;
    };
    // The third row encloses r completely. Shared edges, a zero width and negative sizes do not
    // count as overlap, even when they lie within r.
    const Case cases[] = {
        {{2.0f, 2.0f, 4.0f, 4.0f}, true},    {{1.0f, 1.0f, 1.0f, 1.0f}, true},  {{-1.0f, -1.0f, 6.0f, 6.0f}, true},
        {{4.0f, 0.0f, 2.0f, 4.0f}, false},   {{0.0f, 4.0f, 4.0f, 1.0f}, false}, {{5.0f, 5.0f, 1.0f, 1.0f}, false},
        {{1.0f, 1.0f, 0.0f, 2.0f}, false},   {{3.0f, 3.0f, -2.0f, -2.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << testing::PrintToString(c.other);
        // Overlap has to be symmetric, so each row is also asked the other way round.
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps) << testing::PrintToString(c.other);
    }
}

} // namespace
