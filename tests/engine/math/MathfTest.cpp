/*
 * Pins down the scalar helpers of Mathf at their edges: integer conversion, rounding, tolerant
 * comparison, interpolation, angle wrapping and damped following. Most tests run a table of inputs
 * and expected results, with exact comparison where the arithmetic is exact in float. The
 * SmoothDamp tests feed each returned position and the velocity, which is updated through a
 * reference, into the next call, so their frames depend on each other. The later ones hold
 * Vector3::SmoothDamp to the same behaviour as the scalar version.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "MathTestUtil.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace {

using engine::Mathf;
using engine::Vector3;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// An out-of-range float to int cast is undefined in C++, so the conversions have to settle NaN,
// infinities and large values before casting. Floats between 2^30 and 2^31 are 128 apart, which
// makes 2147483520 the largest one that fits in an int. The -0.5 row separates the three modes:
// the tie rounds to even 0, floor gives -1 and ceil gives 0.
TEST(MathfTest, ToIntConversionsSaturateAndMapNaNToZero) {
    struct Case {
        float input;
        int round, floor, ceil;
    };
    const Case cases[] = {
        {kNaN, 0, 0, 0},
        {kInf, INT_MAX, INT_MAX, INT_MAX},
        {-kInf, INT_MIN, INT_MIN, INT_MIN},
        {3e9f, INT_MAX, INT_MAX, INT_MAX},
        {-3e9f, INT_MIN, INT_MIN, INT_MIN},
        // 2^31 is the first float above INT_MAX; the float just below it still fits.
        {2147483648.0f, INT_MAX, INT_MAX, INT_MAX},
        {2147483520.0f, 2147483520, 2147483520, 2147483520},
        {-2147483648.0f, INT_MIN, INT_MIN, INT_MIN},
        {-0.5f, 0, -1, 0},
        {1.25f, 1, 1, 2},
        {-1.75f, -2, -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Mathf::RoundToInt(c.input), c.round);
        EXPECT_EQ(Mathf::FloorToInt(c.input), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.input), c.ceil);
    }
}

// The last two inputs are the floats on either side of 2.5, so they show that only the exact tie
// goes to the even neighbour. Zero and negative zero compare equal, so the -0.5 row does not check
// the sign of its result.
TEST(MathfTest, RoundSendsTiesToTheEvenNeighbour) {
    const float cases[][2] = {{0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f},  {-0.5f, 0.0f},
                              {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4999998f, 2.0f}, {2.5000002f, 3.0f}};
    for (const auto& c : cases) EXPECT_EQ(Mathf::Round(c[0]), c[1]) << c[0];
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-3.5f), -4);
}

TEST(MathfTest, AbsOfIntMinSaturates) {
    // The magnitude of INT_MIN is one more than INT_MAX and has no int value; -INT_MAX on the next
    // line is the lowest input with an exact answer.
    EXPECT_EQ(Mathf::Abs(INT_MIN), INT_MAX);
    EXPECT_EQ(Mathf::Abs(-INT_MAX), INT_MAX);
    EXPECT_EQ(Mathf::Abs(-0.0f), 0.0f);
}

TEST(MathfTest, ApproximatelyUsesRelativeToleranceWithAFloor) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The rows bracket the relative tolerance: 0.5 in 1e6 is 5e-7 and passes, 2 in 1e6 is 2e-6 and
    // fails. The absolute floor must be tiny, because 1e-30 and 2e-30 still count as different.
    const Case cases[] = {
        {0.0f, 0.0f, true},
        {0.0f, -0.0f, true},
        {1.0f, 1.0000001f, true},
        {1.0f, 1.00001f, false},
        {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false},
        {1e-30f, 1.0000005e-30f, true},
        {1e-30f, 2e-30f, false},
        {0.0f, 1e-6f, false},
        {kNaN, kNaN, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(MathfTest, SignOfZeroIsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    // No dead zone surrounds zero: even a tiny negative value is negative.
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(MathfTest, InterpolationHelpersClampAndHandleEmptyRanges) {
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    // An empty range would divide by zero; the answer is defined as 0. The reversed range below
    // works by the plain formula: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 10.0f), 1.0f);
    EXPECT_EQ(Mathf::Remap(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150.0f);
    // Remap does not clamp: 15 lies 1.5 times along 0 to 10, and 200 + 1.5 * (100 - 200) = 50.
    // With the empty input range on the next line it returns the start of the output range.
    EXPECT_EQ(Mathf::Remap(15.0f, 0.0f, 10.0f, 200.0f, 100.0f), 50.0f);
    EXPECT_EQ(Mathf::Remap(7.0f, 1.0f, 1.0f, 3.0f, 9.0f), 3.0f);
    EXPECT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 0.5f), 15.0f);
    EXPECT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 2.0f), 20.0f);
    // The curve is 3t^2 - 2t^3, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(Mathf::SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f, 1e-6f);
}

TEST(MathfTest, RepeatAndPingPongWrapNegativeInput) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3.0f), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 2.0f), 0.0f);
    // PingPong has period 4 for length 2: -1 wraps to 3, which is 1 past the peak and so comes
    // back down to 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(-1.0f, 2.0f), 1.0f);
}

// Results lie in (-180, 180]. A half turn is reported as +180 in either direction, and whole turns
// drop out: 720 to -90 is -810, which wraps to -90.
TEST(MathfTest, DeltaAngleIsTheShortestSignedDifference) {
    const float cases[][3] = {
        {0.0f, 90.0f, 90.0f},   {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f}, {0.0f, 180.0f, 180.0f},
        {0.0f, -180.0f, 180.0f}, {720.0f, -90.0f, -90.0f}, {-45.0f, 45.0f, 90.0f}, {0.0f, 540.0f, 180.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c[0], c[1]), c[2]) << c[0] << " -> " << c[1];
}

TEST(MathfTest, AngleHelpersGoTheShortWayRound) {
    // The result is not wrapped: 350 + 20 * 0.5 stays 360. MoveTowardsAngle, once the target is
    // within reach, returns the target as it was passed, so the fourth line gives 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.25f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 90.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1.0f, 2.0f, 5.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1.0f, -2.0f, 0.5f), 0.5f);
}

TEST(MathfTest, SmoothDampMatchesTheCriticallyDampedStepsComputedByHand) {
    // Expected values worked through the follow formula in double precision, 60 frames per second.
    struct Step {
        float position, velocity;
    };
    // Each row follows from the one before, as velocity carries over. With a limit of 5 and a
    // smoothing time of 0.3 the distance acted on is capped at 1.5 instead of 10, so the first
    // limited row is 0.15 of the first unlimited one: 0.0559201 * 0.15 = 0.0083880.
    const Step unlimited[] = {{0.0559201f, 6.6293866f}, {0.2104122f, 11.8661670f}, {0.4421529f, 15.9297452f}};
    const Step limited[] = {{0.0083880f, 0.9944080f}, {0.0316087f, 1.7854858f}, {0.0666293f, 2.4148091f}};
    const float dt = 1.0f / 60.0f;
    float position = 0.0f, velocity = 0.0f;
    for (const Step& step : unlimited) {
        position = Mathf::SmoothDamp(position, 10.0f, velocity, 0.3f, Mathf::Infinity, dt);
        EXPECT_NEAR(position, step.position, 1e-5f);
        EXPECT_NEAR(velocity, step.velocity, 1e-4f);
    }
    // Both must be cleared, or the limited run would start with the speed left by the unlimited
    // one.
    position = 0.0f;
    velocity = 0.0f;
    for (const Step& step : limited) {
        position = Mathf::SmoothDamp(position, 10.0f, velocity, 0.3f, 5.0f, dt);
        EXPECT_NEAR(position, step.position, 1e-5f);
        EXPECT_NEAR(velocity, step.velocity, 1e-4f);
    }
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershooting) {
    // The overshoot test inside SmoothDamp depends on the direction of travel, so both signs are
    // run. 300 frames of 1/30 s are 10 seconds, 50 times the smoothing time.
    for (const float target : {10.0f, -10.0f}) {
        SCOPED_TRACE(target);
        float position = 0.0f, velocity = 0.0f, previous = 0.0f;
        for (int frame = 0; frame < 300; ++frame) {
            position = Mathf::SmoothDamp(position, target, velocity, 0.2f, Mathf::Infinity, 1.0f / 30.0f);
            ASSERT_LE(std::fabs(position), std::fabs(target)) << "frame " << frame;
            ASSERT_GE(std::fabs(position), std::fabs(previous)) << "frame " << frame;
            previous = position;
        }
        EXPECT_NEAR(position, target, 1e-3f);
    }
}

TEST(MathfTest, SmoothDampSnapsToTargetWhenAStepWouldPassIt) {
    // At speed 50 a 0.1 s step could cover far more than the remaining 0.1, so the result must be
    // the exact target, with the velocity cleared so that the next call does not move off again.
    float velocity = 50.0f;
    EXPECT_EQ(Mathf::SmoothDamp(9.9f, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

// Covers a paused frame both away from the target and already on it. Deriving velocity from
// distance over time would divide by zero here, so the stored velocity has to come through
// untouched.
TEST(MathfTest, SmoothDampWithZeroDeltaTimeHoldsStill) {
    for (const float current : {3.0f, 10.0f}) {
        float velocity = 2.5f;
        const float result = Mathf::SmoothDamp(current, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.0f);
        EXPECT_EQ(result, current);
        EXPECT_EQ(velocity, 2.5f);
    }
    Vector3 velocity{1.0f, 2.0f, 3.0f};
    const Vector3 result = Vector3::SmoothDamp(Vector3::one, Vector3::one, velocity, 0.3f, Mathf::Infinity, 0.0f);
    EXPECT_EQ(result, Vector3::one);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(velocity, (Vector3{1.0f, 2.0f, 3.0f}));
}

TEST(MathfTest, SmoothDampAngleFollowsTheShortWay) {
    float velocity = 0.0f;
    const float angle = Mathf::SmoothDampAngle(350.0f, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    // Going through 360 is 20 degrees, going back is 340, so the first step must increase the
    // angle.
    EXPECT_GT(angle, 350.0f);
    EXPECT_GT(velocity, 0.0f);
}

TEST(MathfTest, VectorSmoothDampAlongAnAxisMatchesTheScalarOne) {
    // The vector (1, 2, -2) has length 3, so the axis is a unit vector and distances along it
    // equal the scalar ones. The speed limit of 4 with smoothing 0.25 caps the distance at 1, well
    // under the starting 6, so this also shows that the vector form limits by length and not per
    // component.
    const Vector3 axis = Vector3{1.0f, 2.0f, -2.0f} / 3.0f;
    float position = 0.0f, velocity = 0.0f;
    Vector3 position3 = Vector3::zero, velocity3 = Vector3::zero;
    for (int frame = 0; frame < 20; ++frame) {
        position = Mathf::SmoothDamp(position, 6.0f, velocity, 0.25f, 4.0f, 1.0f / 60.0f);
        position3 = Vector3::SmoothDamp(position3, axis * 6.0f, velocity3, 0.25f, 4.0f, 1.0f / 60.0f);
        ASSERT_TRUE(mathtest::Near(position3, axis * position, 1e-4f)) << "frame " << frame;
        ASSERT_TRUE(mathtest::Near(velocity3, axis * velocity, 1e-3f)) << "frame " << frame;
    }
}

TEST(MathfTest, VectorSmoothDampSnapsOnOvershoot) {
    Vector3 velocity{0.0f, 0.0f, 50.0f};
    const Vector3 target{0.0f, 0.0f, 10.0f};
    EXPECT_EQ(Vector3::SmoothDamp({0.0f, 0.0f, 9.9f}, target, velocity, 0.3f, Mathf::Infinity, 0.1f), target);
    EXPECT_EQ(velocity, Vector3::zero);
}

} // namespace
