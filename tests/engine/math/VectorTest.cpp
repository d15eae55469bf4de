/*
 * Checks the float and integer vector types: directions, angles, interpolation, projection,
 * indexing, conversions and arithmetic at the limits of int. The static_asserts run while
 * compiling, so the cross product and the integer operators they use must stay constexpr. At run
 * time, EXPECT_EQ marks results that must be exact, such as landing on a target, and Near marks
 * those where rounding is accepted. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>

#include "MathTestUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace {

using namespace engine;
using mathtest::Near;

// Left-handed axes, checked at compile time so a sign slip cannot even build.
static_assert(Vector3::Cross(Vector3::right, Vector3::up) == Vector3::forward);
static_assert(Vector3::Cross(Vector3::up, Vector3::forward) == Vector3::right);
static_assert(Vector3::Cross(Vector3::forward, Vector3::right) == Vector3::up);
// Wrap-around is evaluated in a constant expression, where signed overflow would not compile.
static_assert((Vector2Int{INT_MAX, INT_MIN} + Vector2Int{1, -1}) == Vector2Int{INT_MIN, INT_MAX});
// INT_MIN - 1 wraps round to INT_MAX.
static_assert((Vector3Int{INT_MIN, 0, 0} - Vector3Int{1, 0, 0}).x == INT_MAX);

// Pins the cutoff from both sides: a length of 1e-6 gives zero, while 2e-5 must still give a full
// unit vector. Moving the threshold past either value breaks a line here.
TEST(Vector3Test, NormalizedKeepsTinyVectorsAtZero) {
    EXPECT_EQ(Vector3::zero.Normalized(), Vector3::zero);
    EXPECT_EQ((Vector3{1e-6f, 0.0f, 0.0f}).Normalized(), Vector3::zero);
    EXPECT_TRUE(Near(Vector3{0.0f, 3.0f, 4.0f}.Normalized(), {0.0f, 0.6f, 0.8f}));
    EXPECT_TRUE(Near(Vector3{2e-5f, 0.0f, 0.0f}.Normalized(), Vector3::right));
    Vector3 v{-5.0f, 0.0f, 0.0f};
    v.Normalize();
    EXPECT_EQ(v, Vector3::left);
    EXPECT_EQ(Vector2(1e-6f, 1e-6f).Normalized(), Vector2::zero);
    EXPECT_TRUE(Near(Vector2(3.0f, -4.0f).Normalized(), {0.6f, -0.8f}));
}

TEST(Vector3Test, AngleIsAccurateFromParallelToOpposite) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    const Case cases[] = {
        {Vector3::forward, Vector3::forward * 3.0f, 0.0f},
        {Vector3::forward, Vector3::right, 90.0f},
        {Vector3::forward, Vector3::back, 180.0f},
        {Vector3::up, {1.0f, 1.0f, 0.0f}, 45.0f},
        {Vector3::zero, Vector3::up, 0.0f},
        // acos of a dot product this close to 1 rounds to 0 in float.
        {Vector3::right, {1.0f, 1e-4f, 0.0f}, 0.0057295779f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.to));
        // The tolerance grows with the angle: about 0.018 at 180 degrees but only 1e-4 near 0.
        // That keeps the last row meaningful, because an answer of 0 would miss 0.0057 by far more
        // than is allowed. The zero vector row expects 0 rather than NaN.
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4f * (1.0f + c.degrees));
        EXPECT_NEAR(Vector3::Angle(c.to, c.from), c.degrees, 1e-4f * (1.0f + c.degrees));
    }
    EXPECT_NEAR(Vector2::Angle({1.0f, 0.0f}, {1.0f, 1e-4f}), 0.0057295779f, 1e-7f);
    EXPECT_FLOAT_EQ(Vector2::Angle({1.0f, 0.0f}, {-1.0f, 0.0f}), 180.0f);
}

TEST(Vector3Test, SignedAngleAgreesWithRotationAboutTheAxis) {
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::up), -90.0f);
    // Turning the axis over flips the sign, although the two directions are the same as in the
    // first check.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::down), -90.0f);
    const Vector3 from{0.3f, 0.0f, 1.0f};
    // These targets and the start lie in the plane y = 0, so a turn about up by the signed angle
    // must carry one direction onto the other. Their lengths differ, which is why both sides are
    // normalized before comparing.
    for (const Vector3 to : {Vector3{-1.0f, 0.0f, 0.2f}, Vector3{0.5f, 0.0f, -2.0f}, Vector3{2.0f, 0.0f, 0.1f}}) {
        const float angle = Vector3::SignedAngle(from, to, Vector3::up);
        EXPECT_TRUE(Near(Quaternion::AngleAxis(angle, Vector3::up) * from.Normalized(), to.Normalized(), 1e-5f))
            << angle;
    }
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f);
}

TEST(Vector3Test, LerpClampsAndLerpUnclampedExtrapolates) {
    const Vector3 a{1.0f, 2.0f, 3.0f}, b{3.0f, 2.0f, -1.0f};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), (Vector3{2.0f, 2.0f, 1.0f}));
    // The factor is limited to 0..1, so 2 gives b and -1 gives a. The unclamped form continues
    // past b: a + 2 * (b - a) = (1 + 4, 2 + 0, 3 - 8) = (5, 2, -5).
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), (Vector3{5.0f, 2.0f, -5.0f}));
    EXPECT_EQ(Vector2::Lerp({0.0f, 0.0f}, {2.0f, 4.0f}, 3.0f), Vector2(2.0f, 4.0f));
}

// Start and target are 5 apart, so a step of 1 covers a fifth of the way, (0.6, 0.8, 0). A step of
// 5 or more must return the target exactly, without rounding, so that callers can compare for
// arrival.
TEST(Vector3Test, MoveTowardsStepsByTheDeltaAndLandsExactly) {
    const Vector3 start{0.0f, 0.0f, 0.0f}, target{3.0f, 4.0f, 0.0f};
    EXPECT_TRUE(Near(Vector3::MoveTowards(start, target, 1.0f), {0.6f, 0.8f, 0.0f}));
    EXPECT_EQ(Vector3::MoveTowards(start, target, 5.0f), target);
    EXPECT_EQ(Vector3::MoveTowards(start, target, 100.0f), target);
    // Both the distance and the step are zero here; dividing by that distance would produce NaN.
    EXPECT_EQ(Vector3::MoveTowards(target, target, 0.0f), target);
    // A negative step moves directly away from the target.
    EXPECT_TRUE(Near(Vector3::MoveTowards(start, target, -1.0f), {-0.6f, -0.8f, 0.0f}));
    EXPECT_EQ(Vector2::MoveTowards({0.0f, 0.0f}, {0.0f, 2.0f}, 0.5f), Vector2(0.0f, 0.5f));
}

TEST(Vector3Test, ProjectionSplitsAVectorIntoAlongAndAcross) {
    const Vector3 v{2.0f, 3.0f, -1.0f};
    // The normal deliberately has length 5, so the projection must divide by its squared length:
    // the dot product 15 over 25 is 0.6, and 0.6 * 5 gives y = 3.
    const Vector3 normal{0.0f, 5.0f, 0.0f};
    EXPECT_TRUE(Near(Vector3::Project(v, normal), {0.0f, 3.0f, 0.0f}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, normal), {2.0f, 0.0f, -1.0f}));
    const Vector3 slanted{1.0f, 1.0f, 1.0f};
    EXPECT_TRUE(Near(Vector3::Project(v, slanted) + Vector3::ProjectOnPlane(v, slanted), v));
    EXPECT_NEAR(Vector3::Dot(Vector3::ProjectOnPlane(v, slanted), slanted), 0.0f, 1e-6f);
    // With a zero normal there is no direction to project on. The part along it is zero and the
    // part across it is the whole of v, so the two still add up to v.
    EXPECT_EQ(Vector3::Project(v, Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::zero), v);
}

TEST(Vector3Test, ClampMagnitudeAndReflect) {
    // The length is 10 and the limit 5, so each component is halved. A vector under the limit
    // comes back unchanged.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0.0f, 6.0f, 8.0f}, 5.0f), {0.0f, 3.0f, 4.0f}));
    EXPECT_EQ(Vector3::ClampMagnitude({0.0f, 0.3f, 0.4f}, 5.0f), (Vector3{0.0f, 0.3f, 0.4f}));
    EXPECT_EQ(Vector3::ClampMagnitude({1.0f, 0.0f, 0.0f}, 0.0f), Vector3::zero);
    EXPECT_EQ(Vector3::Reflect({1.0f, -1.0f, 0.5f}, Vector3::up), (Vector3{1.0f, 1.0f, 0.5f}));
    EXPECT_EQ(Vector2::Reflect({1.0f, -2.0f}, Vector2::up), Vector2(1.0f, 2.0f));
}

TEST(Vector3Test, IndexingReadsWritesAndRejectsBadIndices) {
    Vector3 v{1.0f, 2.0f, 3.0f};
    v[2] = 7.0f;
    EXPECT_EQ(v[0] + v[1] + v[2], 10.0f);
    // The first index past the end equals the number of components, and a negative index is
    // refused as well.
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
    EXPECT_THROW(Vector2(1.0f, 2.0f)[2], std::out_of_range);
    EXPECT_THROW(Vector4::one[4], std::out_of_range);
    EXPECT_THROW(Vector2Int::one[2], std::out_of_range);
    EXPECT_THROW(Vector3Int::one[3], std::out_of_range);
}

TEST(Vector3Test, ConversionsBetweenDimensions) {
    const Vector3 widened = Vector2(1.0f, 2.0f);
    EXPECT_EQ(widened, (Vector3{1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(static_cast<Vector2>(Vector3{1.0f, 2.0f, 3.0f}), Vector2(1.0f, 2.0f));
    // The Vector2 operand is widened with z = 0, so z of the sum stays 1.
    EXPECT_EQ((Vector3{1.0f, 1.0f, 1.0f} + Vector2(1.0f, 2.0f)), (Vector3{2.0f, 3.0f, 1.0f}));
    const Vector4 point(Vector3{1.0f, 2.0f, 3.0f}, 1.0f);
    EXPECT_EQ(point.w, 1.0f);
    EXPECT_EQ(static_cast<Vector3>(point), (Vector3{1.0f, 2.0f, 3.0f}));
    const Vector2 fromInt = Vector2Int{-3, 4};
    EXPECT_EQ(fromInt, Vector2(-3.0f, 4.0f));
    const Vector3 fromInt3 = Vector3Int{5, -6, 7};
    EXPECT_EQ(fromInt3, (Vector3{5.0f, -6.0f, 7.0f}));
    EXPECT_EQ(Vector3Int(Vector2Int{1, 2}), (Vector3Int{1, 2, 0}));
}

TEST(Vector3Test, ArithmeticOperatorsAndCompoundAssignment) {
    // Step by step: (2, 3, 4) after the addition, (4, 6, 8) doubled, (4, 4, 8) after the
    // subtraction, and (1, 1, 2) after dividing by 4. Each value is exact in float, so the
    // comparison can be too.
    Vector3 v{1.0f, 2.0f, 3.0f};
    v += {1.0f, 1.0f, 1.0f};
    v *= 2.0f;
    v -= {0.0f, 2.0f, 0.0f};
    v /= 4.0f;
    EXPECT_EQ(v, (Vector3{1.0f, 1.0f, 2.0f}));
    EXPECT_EQ(2.0f * v, v * 2.0f);
    EXPECT_EQ(-v, Vector3::zero - v);
    EXPECT_NE(v, Vector3::zero);
    EXPECT_FLOAT_EQ(Vector3::Distance({1.0f, 1.0f, 1.0f}, {1.0f, 4.0f, 5.0f}), 5.0f);
    EXPECT_EQ(Vector3::Scale({1.0f, -2.0f, 3.0f}, {2.0f, 2.0f, -1.0f}), (Vector3{2.0f, -4.0f, -3.0f}));
    EXPECT_EQ(Vector3::Min({1.0f, 5.0f, -1.0f}, {2.0f, 0.0f, -3.0f}), (Vector3{1.0f, 0.0f, -3.0f}));
    EXPECT_EQ(Vector3::Max({1.0f, 5.0f, -1.0f}, {2.0f, 0.0f, -3.0f}), (Vector3{2.0f, 5.0f, -1.0f}));
}

TEST(Vector2IntTest, ArithmeticWrapsAroundInsteadOfOverflowing) {
    struct Case {
        Vector2Int a, b, sum, difference;
    };
    // The sums and differences wrap modulo 2^32: INT_MIN + INT_MIN is 0, INT_MAX + INT_MAX is -2,
    // and 0 - INT_MIN is INT_MIN again. The last row is ordinary arithmetic without wrapping.
    const Case cases[] = {
        {{INT_MAX, 0}, {1, 0}, {INT_MIN, 0}, {INT_MAX - 1, 0}},
        {{INT_MIN, INT_MIN}, {-1, INT_MIN}, {INT_MAX, 0}, {INT_MIN + 1, 0}},
        {{0, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MIN, -2}, {INT_MIN, 0}},
        {{3, -4}, {-5, 6}, {-2, 2}, {8, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " and " + testing::PrintToString(c.b));
        EXPECT_EQ(c.a + c.b, c.sum);
        EXPECT_EQ(c.a - c.b, c.difference);
    }
    // INT_MIN has no positive counterpart in int, so its negation wraps back to itself.
    EXPECT_EQ(-Vector2Int(INT_MIN, 1), Vector2Int(INT_MIN, -1));
    // INT_MAX * 2 is 2^32 - 2, which wraps to -2.
    EXPECT_EQ(Vector2Int(INT_MAX, 3) * 2, Vector2Int(-2, 6));
    Vector2Int v{INT_MAX, INT_MAX};
    v += Vector2Int::one;
    EXPECT_EQ(v, Vector2Int(INT_MIN, INT_MIN));
}

TEST(Vector2IntTest, FloatToIntConversionsSaturate) {
    // 1e20 does not fit an int, and a plain cast of it would be undefined behaviour, so the
    // conversion stops at the nearest limit. -0.5 shows the rounding direction: floor gives -1,
    // ceil gives 0.
    EXPECT_EQ(Vector2Int::FloorToInt({-0.5f, 1e20f}), Vector2Int(-1, INT_MAX));
    EXPECT_EQ(Vector2Int::CeilToInt({-0.5f, -1e20f}), Vector2Int(0, INT_MIN));
    // Ties go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. NaN becomes 0.
    EXPECT_EQ(Vector3Int::RoundToInt({2.5f, 3.5f, NAN}), Vector3Int(2, 4, 0));
}

TEST(Vector3IntTest, ArithmeticWrapsAroundInsteadOfOverflowing) {
    EXPECT_EQ(Vector3Int(INT_MAX, INT_MIN, 1) + Vector3Int(1, -1, 1), Vector3Int(INT_MIN, INT_MAX, 2));
    EXPECT_EQ(Vector3Int(INT_MIN, 0, 0) - Vector3Int(1, 0, 0), Vector3Int(INT_MAX, 0, 0));
    EXPECT_EQ(-Vector3Int(INT_MIN, 2, -3), Vector3Int(INT_MIN, -2, 3));
    // 3 * INT_MAX is 3 * 2^31 - 3; taking away 2^32 leaves 2^31 - 3, which is INT_MAX - 2.
    EXPECT_EQ(3 * Vector3Int(INT_MAX, 1, 0), Vector3Int(INT_MAX - 2, 3, 0));
    EXPECT_EQ(Vector3Int::forward + Vector3Int::right, Vector3Int(1, 0, 1));
}

} // namespace
