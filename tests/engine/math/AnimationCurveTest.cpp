/*
 * Checks curve evaluation against values worked out by hand, inside segments, on keys and beyond
 * the ends, and checks that keys stay sorted by time however they are added.
 */
#include <gtest/gtest.h>

#include "engine/math/AnimationCurve.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndHoldsTheEndsOutside) {
    // Goes from value 0 at time 0 to value 4 at time 2, a slope of 2.
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(9.0f), 4.0f);

    // Flat tangents: the smoothstep 3s^2 - 2s^3.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);

    // Tangents scale with the segment's length: leaving 0 with slope 2 over a 2 s segment.
    const AnimationCurve bend({{0, 0, 0, 2}, {2, 0, 0, 0}});
    const float s = 0.5f, span = 2.0f;
    // (0.125 - 0.5 + 0.5) * 2 * 2 = 0.5; without the span factor it would be 0.25.
    EXPECT_FLOAT_EQ(bend.Evaluate(1.0f), (s * s * s - 2 * s * s + s) * span * 2);

    const AnimationCurve three({{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 5, 0, 0}});
    EXPECT_FLOAT_EQ(three.Evaluate(0.5f), 0.5f) << "first segment is a straight line";
    EXPECT_FLOAT_EQ(three.Evaluate(1.0f), 1.0f);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrder) {
    AnimationCurve curve;
    curve.AddKey({2, 20, 0, 0});
    // AddKey returns the index where the key landed: time 1 goes before 2, time 3 after both.
    EXPECT_EQ(curve.AddKey({1, 10, 0, 0}), 0);
    EXPECT_EQ(curve.AddKey({3, 30, 0, 0}), 2);
    EXPECT_EQ(curve.Length(), 3);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 10.0f);
}

} // namespace
