/*
 * Checks an axis-aligned box kept as centre and half-size: growing it, setting it from corners,
 * and testing points and other boxes against it.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"

using engine::Bounds;
using engine::Vector3;

namespace {

TEST(Bounds, GrowsToHoldPointsAndBoxes) {
    // Built from a centre and a full size, so the extents are half of the second argument.
    Bounds box(Vector3(1, 1, 1), Vector3(2, 2, 2));
    EXPECT_EQ(box.extents, Vector3(1, 1, 1));
    EXPECT_EQ(box.Min(), Vector3(0, 0, 0));
    EXPECT_EQ(box.Max(), Vector3(2, 2, 2));
    // Only the faces that the point lies beyond move: x down to -2 and z up to 4.
    box.Encapsulate(Vector3(-2, 1, 4));
    EXPECT_EQ(box.Min(), Vector3(-2, 0, 0));
    EXPECT_EQ(box.Max(), Vector3(2, 2, 4));
    box.Encapsulate(Vector3(0, 1, 1));  // already inside: no change
    EXPECT_EQ(box.Size(), Vector3(4, 2, 4));
    box.Encapsulate(Bounds(Vector3(0, 10, 0), Vector3(1, 1, 1)));
    EXPECT_EQ(box.Max(), Vector3(2, 10.5f, 4));
    box.SetMinMax(Vector3(-1, -1, -1), Vector3(3, 1, 1));
    EXPECT_EQ(box.center, Vector3(1, 0, 0));
    // Expand adds to the full size, so each face moves by 1: (4, 2, 2) becomes (6, 4, 4).
    box.Expand(2);
    EXPECT_EQ(box.Size(), Vector3(6, 4, 4));
}

TEST(Bounds, ContainsAndIntersectsIncludeTheFacesAndRejectInvertedBoxes) {
    const Bounds unit(Vector3::zero, Vector3::one);
    EXPECT_TRUE(unit.Contains(Vector3(0.5f, -0.5f, 0)));
    EXPECT_FALSE(unit.Contains(Vector3(0.51f, 0, 0)));
    EXPECT_TRUE(unit.Intersects(Bounds(Vector3(1, 0, 0), Vector3::one))) << "touching faces";
    EXPECT_FALSE(unit.Intersects(Bounds(Vector3(1.01f, 0, 0), Vector3::one)));
    // A negative extent puts Min above Max on x; such a box holds nothing and meets nothing,
    // whichever side asks.
    Bounds inverted;
    inverted.extents = Vector3(-1, 1, 1);
    EXPECT_FALSE(inverted.Contains(Vector3::zero));
    EXPECT_FALSE(inverted.Intersects(unit));
    EXPECT_FALSE(unit.Intersects(inverted));
}

} // namespace
