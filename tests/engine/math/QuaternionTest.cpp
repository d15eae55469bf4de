/*
 * Fixes the conventions and edge cases of Quaternion: turning direction, Euler order, composition,
 * look and from-to rotations, interpolation and equality. Orientations are mostly compared through
 * SameRotation, which accepts q and -q alike, while IsUnit catches results that lost their length
 * or became NaN. Building from angles is tested against single turns of the basis vectors first,
 * and later tests rely on Euler and AngleAxis for their expected values. Zero vectors, opposite
 * directions, equal inputs and a pitch of 90 degrees get their own cases, because the general
 * formulas break down there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"

namespace {

using namespace engine;
using mathtest::IsUnit;
using mathtest::Near;
using mathtest::RotationDistance;
using mathtest::SameRotation;

// Gives the same orientation with the opposite sign, to test that interpolation takes the short
// way and that equality tells the two apart.
Quaternion Negated(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

TEST(QuaternionTest, PositiveAnglesTurnClockwiseSeenFromTheAxisTip) {
    // These three turns fix the handedness that the other tests build on: yaw takes forward to
    // right, positive pitch takes forward down, and roll takes right up.
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90.0f, Vector3::up) * Vector3::forward, Vector3::right));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90.0f, Vector3::right) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90.0f, Vector3::forward) * Vector3::right, Vector3::up));
    // The axis length does not matter.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(30.0f, {0.0f, 5.0f, 0.0f}), Quaternion::AngleAxis(30.0f, Vector3::up)));
    // A zero axis has no direction to normalize, so the result is no rotation and not NaN.
    EXPECT_EQ(Quaternion::AngleAxis(30.0f, Vector3::zero), Quaternion::identity);
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // Each case turns one basis vector; every other order of the same three turns lands elsewhere.
    struct Case {
        Vector3 angles, input, expected;
    };
    // Follow {90, 0, 90} on right: z takes right to up, then x takes up to forward. With x first,
    // right would stay put and z would then take it to up.
    const Case cases[] = {
        {{0.0f, 90.0f, 0.0f}, Vector3::forward, Vector3::right},
        {{90.0f, 0.0f, 0.0f}, Vector3::forward, Vector3::down},
        {{0.0f, 0.0f, 90.0f}, Vector3::right, Vector3::up},
        {{90.0f, 0.0f, 90.0f}, Vector3::right, Vector3::forward},
        {{0.0f, 90.0f, 90.0f}, Vector3::right, Vector3::up},
        {{90.0f, 90.0f, 0.0f}, Vector3::up, Vector3::right},
        {{90.0f, 90.0f, 90.0f}, Vector3::right, Vector3::right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.angles));
        EXPECT_TRUE(Near(Quaternion::Euler(c.angles) * c.input, c.expected));
    }
}

TEST(QuaternionTest, EulerEqualsTheComposedAxisRotations) {
    // Includes negative angles and angles over a full turn, which must give the same orientation
    // as their wrapped values.
    const Vector3 angles[] = {{10.0f, 20.0f, 30.0f}, {-75.0f, 140.0f, -200.0f}, {89.0f, 1.0f, 359.0f}, {400.0f, -20.0f, 7.0f}};
    for (const Vector3& a : angles) {
        // The rightmost factor acts first, so this product spells out z, then x, then y.
        const Quaternion composed = Quaternion::AngleAxis(a.y, Vector3::up) * Quaternion::AngleAxis(a.x, Vector3::right) *
                                    Quaternion::AngleAxis(a.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a), composed)) << testing::PrintToString(a);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a.x, a.y, a.z), composed));
    }
}

TEST(QuaternionTest, EulerAnglesRoundTripsAndWrapsIntoZeroTo360) {
    struct Case {
        Vector3 input, expected;
    };
    // Inputs with x within 90 degrees of level come back as themselves, wrapped: -30 returns as
    // 330. At x = 90 the row with y = 30 and z = 40 leaves 30 - 40 = -10, reported as 350; at x =
    // -90 the sum 70 is reported.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{10.0f, 20.0f, 30.0f}, {10.0f, 20.0f, 30.0f}},
        {{-30.0f, -45.0f, -60.0f}, {330.0f, 315.0f, 300.0f}},
        {{45.0f, 200.0f, 300.0f}, {45.0f, 200.0f, 300.0f}},
        {{0.0f, 359.5f, 0.25f}, {0.0f, 359.5f, 0.25f}},
        {{89.0f, 10.0f, 20.0f}, {89.0f, 10.0f, 20.0f}},
        // Past x = 90 the same orientation is reached with x folded back and y, z turned half way.
        {{120.0f, 0.0f, 0.0f}, {60.0f, 180.0f, 180.0f}},
        // At the poles only y - z (x = 90) or y + z (x = -90) is defined; all of it goes to y.
        {{90.0f, 30.0f, 0.0f}, {90.0f, 30.0f, 0.0f}},
        {{90.0f, 30.0f, 40.0f}, {90.0f, 350.0f, 0.0f}},
        {{-90.0f, 30.0f, 40.0f}, {270.0f, 70.0f, 0.0f}},
        {{270.0f, 10.0f, 0.0f}, {270.0f, 10.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        const Quaternion q = Quaternion::Euler(c.input);
        const Vector3 angles = q.EulerAngles();
        for (int i = 0; i < 3; ++i) {
            // Compare on the circle so 359.9999 and 0 count as equal.
            EXPECT_NEAR(Mathf::DeltaAngle(angles[i], c.expected[i]), 0.0f, 2e-3f) << "axis " << i;
            // DeltaAngle treats 360 as 0, so the range has to be checked separately.
            EXPECT_GE(angles[i], 0.0f);
            EXPECT_LT(angles[i], 360.0f);
        }
        // Whatever angles are chosen, they must rebuild the same orientation.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(angles), q));
    }
}

TEST(QuaternionTest, EulerAnglesRoundTripsForArbitraryAndNearPoleRotations) {
    // A fixed seed makes the 2000 rotations the same on each run, so a failing index can be
    // reproduced.
    Random::InitState(7);
    for (int i = 0; i < 2000; ++i) {
        const Quaternion q = Random::RotationUniform();
        const Vector3 angles = q.EulerAngles();
        ASSERT_TRUE(SameRotation(Quaternion::Euler(angles), q, 1e-3)) << i;
        for (int axis = 0; axis < 3; ++axis) ASSERT_TRUE(angles[axis] >= 0.0f && angles[axis] < 360.0f) << i;
    }
    // Sweeps x across the pole in steps of 0.0005 degrees, through the switch between the general
    // and the pole formula. Only the orientation is compared, because near the pole y and z can
    // trade off against each other with almost no effect.
    for (float x = 89.99f; x <= 90.01f; x += 0.0005f) {
        const Quaternion q = Quaternion::Euler(x, 123.0f, 321.0f);
        ASSERT_TRUE(SameRotation(Quaternion::Euler(q.EulerAngles()), q, 1e-3)) << x;
    }
}

TEST(QuaternionTest, EulerAnglesOfANonUnitQuaternionIgnoresTheScale) {
    const Quaternion q = Quaternion::Euler(20.0f, 40.0f, 60.0f);
    // Tripling the components makes their products 9 times larger. Without dividing by the squared
    // length, the sine of the pitch would go from 0.342 to about 3.08, which is outside the range
    // of a sine.
    const Vector3 angles = Quaternion(q.x * 3.0f, q.y * 3.0f, q.z * 3.0f, q.w * 3.0f).EulerAngles();
    EXPECT_TRUE(Near(angles, {20.0f, 40.0f, 60.0f}, 1e-3f));
}

TEST(QuaternionTest, CompositionAppliesTheRightOperandFirst) {
    const Quaternion a = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const Quaternion b = Quaternion::Euler(90.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Near((a * b) * Vector3::forward, a * (b * Vector3::forward)));
    // Pitch takes forward to down and the yaw leaves down alone. In the other order yaw takes
    // forward to right, which is the pitch axis and stays put.
    EXPECT_TRUE(Near((a * b) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(Near((b * a) * Vector3::forward, Vector3::right));
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    const Quaternion q = Quaternion::Euler(33.0f, -71.0f, 154.0f);
    const Vector3 v{1.0f, -2.0f, 0.5f};
    // Checks the inverse on a vector; the next line checks it as a composition.
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
}

TEST(QuaternionTest, AngleAxisAndToAngleAxisRoundTrip) {
    const Vector3 axis = Vector3{1.0f, 2.0f, 3.0f}.Normalized();
    // At 270 degrees w is cos(135), which is negative. The angle must come back as 270 about the
    // same axis, and not as the equivalent 90 about the opposite one.
    for (const float degrees : {1.0f, 45.0f, 179.0f, 270.0f}) {
        float angle = 0.0f;
        Vector3 recovered;
        Quaternion::AngleAxis(degrees, axis).ToAngleAxis(angle, recovered);
        EXPECT_NEAR(angle, degrees, 1e-3f);
        EXPECT_TRUE(Near(recovered, axis, 1e-4f));
    }
    // Starting from -1 proves that the identity case writes the angle. Any axis would do for a
    // zero turn; right is the agreed one.
    float angle = -1.0f;
    Vector3 recovered;
    Quaternion::identity.ToAngleAxis(angle, recovered);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(recovered, Vector3::right);
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpUpright) {
    // The third direction is not unit length and the last is within a degree of vertical, where
    // the cross product with up is small and rounding errors grow.
    const Vector3 forwards[] = {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -3.0f},
                                {1.0f, 1.0f, 1.0f}, {-0.2f, -0.9f, 0.3f}, {0.0f, 0.9999f, 0.01f}};
    const Vector3 ups[] = {Vector3::up, {0.3f, 1.0f, 0.0f}};
    for (const Vector3& forward : forwards) {
        for (const Vector3& up : ups) {
            SCOPED_TRACE(testing::PrintToString(forward) + " up " + testing::PrintToString(up));
            const Quaternion q = Quaternion::LookRotation(forward, up);
            // The checks below pin each axis in turn: forward exactly, up by its plane and side,
            // and right as the cross product of the two, which also rules out a mirrored frame.
            EXPECT_TRUE(IsUnit(q));
            EXPECT_TRUE(Near(q * Vector3::forward, forward.Normalized(), 1e-5f));
            const Vector3 newUp = q * Vector3::up;
            // Up stays in the plane of forward and the hint, on the hint's side.
            EXPECT_NEAR(Vector3::Dot(newUp, Vector3::Cross(forward, up).Normalized()), 0.0f, 1e-5f);
            EXPECT_GT(Vector3::Dot(newUp, up), 0.0f);
            // And right is right-of-forward as seen with that up.
            EXPECT_TRUE(Near(q * Vector3::right, Vector3::Cross(newUp, q * Vector3::forward), 1e-5f));
        }
    }
    // With the default up hint, the four horizontal directions are plain yaw turns.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0.0f, 90.0f, 0.0f)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0.0f, 180.0f, 0.0f)));
}

TEST(QuaternionTest, LookRotationHandlesDegenerateInput) {
    // Without a forward direction the up hint is ignored and the result is identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero, Vector3::right), Quaternion::identity);
    // Forward along the up hint (either way) or a zero hint: forward is still honoured.
    const Vector3 cases[][2] = {{Vector3::up, Vector3::up},
                                {Vector3::down, Vector3::up},
                                {{0.0f, 2.0f, 0.0f}, {0.0f, -5.0f, 0.0f}},
                                {Vector3::right, Vector3::zero}};
    // Roll about forward is left unchecked here, because in these cases the hint gives no
    // direction across it.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c[0]));
        const Quaternion q = Quaternion::LookRotation(c[0], c[1]);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * Vector3::forward, c[0].Normalized()));
    }
    // Looking straight up tilts the nose up, as if reached by pitching from straight ahead.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::up), Quaternion::Euler(-90.0f, 0.0f, 0.0f)));
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionIntoTheOther) {
    // Lengths differ on purpose, as only directions count. For the exactly opposite pairs the
    // cross product is zero and gives no axis, so a perpendicular one has to be picked; the last
    // pair is almost opposite, where the cross product is tiny but still decides the axis.
    const Vector3 cases[][2] = {
        {Vector3::forward, Vector3::right},
        {{1.0f, 2.0f, 3.0f}, {-3.0f, 0.5f, 2.0f}},
        {Vector3::up, Vector3::up * 4.0f},
        {Vector3::up, Vector3::down},
        {Vector3::right, Vector3::left},
        {{1.0f, 2.0f, 3.0f}, {-1.0f, -2.0f, -3.0f}},
        {Vector3::right, {-1.0f, 1e-4f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c[0]) + " -> " + testing::PrintToString(c[1]));
        const Quaternion q = Quaternion::FromToRotation(c[0], c[1]);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * c[0].Normalized(), c[1].Normalized(), 1e-5f));
    }
    // The shortest turn leaves the common perpendicular alone.
    const Quaternion q = Quaternion::FromToRotation(Vector3::forward, Vector3::up);
    // Being perpendicular to both forward and up, right is the axis of this turn; a path with
    // extra twist would move it.
    EXPECT_TRUE(Near(q * Vector3::right, Vector3::right));
    // A zero vector has no direction to turn from, so nothing is turned.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(QuaternionTest, SlerpMovesAtConstantAngularSpeedTheShortWay) {
    // The two differ by a yaw of 120 degrees, so at t = 0.25 the result must be 30 degrees from a
    // and 90 from b. Measuring both distances shows that the result also lies on the path between
    // them.
    const Quaternion a = Quaternion::Euler(10.0f, 0.0f, 0.0f);
    const Quaternion b = Quaternion::Euler(10.0f, 120.0f, 0.0f);
    const double total = RotationDistance(a, b);
    for (const float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
        const Quaternion s = Quaternion::Slerp(a, b, t);
        EXPECT_TRUE(IsUnit(s));
        EXPECT_NEAR(RotationDistance(a, s), total * t, 1e-3) << t;
        EXPECT_NEAR(RotationDistance(s, b), total * (1.0f - t), 1e-3) << t;
    }
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0.0f, 90.0f, 0.0f), 0.5f),
                             Quaternion::Euler(0.0f, 45.0f, 0.0f)));
    // 350 degrees one way is 10 degrees the other; the midpoint is 5 degrees off, not 175.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0.0f, 350.0f, 0.0f), 0.5f),
                             Quaternion::Euler(0.0f, -5.0f, 0.0f)));
    // With b negated the dot product with a changes sign, so Slerp must flip one input; otherwise
    // it would go the long way round.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, Negated(b), 0.3f), Quaternion::Slerp(a, b, 0.3f)));
}

TEST(QuaternionTest, SlerpClampsWhileSlerpUnclampedExtrapolates) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::Euler(0.0f, 40.0f, 0.0f);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.0f), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 3.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
    // Doubling t continues the same turn from 40 to 80 degrees; a negative t runs it backwards
    // from a.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0.0f, 80.0f, 0.0f)));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, -0.5f), Quaternion::Euler(0.0f, -20.0f, 0.0f)));
}

TEST(QuaternionTest, SlerpOfNearlyEqualRotationsStaysFinite) {
    const Quaternion a = Quaternion::Euler(30.0f, 60.0f, 90.0f);
    // The usual weights divide by the sine of the angle between the inputs, which is 0 for the
    // first two and nearly 0 for the third, so they need another path. IsUnit fails on NaN, which
    // is how a 0/0 would show up.
    for (const Quaternion& b : {a, Negated(a), Quaternion::Euler(30.0f, 60.01f, 90.0f)}) {
        const Quaternion s = Quaternion::Slerp(a, b, 0.5f);
        EXPECT_TRUE(IsUnit(s));
        // The third input is 0.01 degrees away, so its midpoint is about 0.005 away and fits the
        // tolerance.
        EXPECT_TRUE(SameRotation(s, a, 0.01));
    }
}

TEST(QuaternionTest, LerpIsNormalizedAndTakesTheShortWay) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // Averaging the components gives a length of cos(22.5) = 0.924, so the result has to be
    // rescaled. By symmetry the midpoint is exactly 45 degrees; at other values of t Lerp does not
    // keep a constant speed.
    const Quaternion mid = Quaternion::Lerp(a, Negated(b), 0.5f);
    EXPECT_TRUE(IsUnit(mid));
    EXPECT_TRUE(SameRotation(mid, Quaternion::Euler(0.0f, 45.0f, 0.0f)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 5.0f), b));
    // Extrapolation is checked for length alone, since its angle does not follow t in proportion.
    EXPECT_TRUE(IsUnit(Quaternion::LerpUnclamped(a, b, 1.5f)));
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostTheGivenAngle) {
    const Quaternion from = Quaternion::identity;
    const Quaternion to = Quaternion::Euler(0.0f, 0.0f, 100.0f);
    const Quaternion step = Quaternion::RotateTowards(from, to, 30.0f);
    // A step of 30 out of 100 degrees leaves 70, so the step stays on the direct path.
    EXPECT_NEAR(RotationDistance(from, step), 30.0, 1e-3);
    EXPECT_NEAR(RotationDistance(step, to), 70.0, 1e-3);
    // A limit larger than the remaining angle must stop at the target. When both inputs are equal
    // the angle is 0, and a fraction computed as limit over angle would divide by zero.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 500.0f), to));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 1.0f), to));
}

TEST(QuaternionTest, AngleMeasuresTheTurnBetweenOrientations) {
    const Quaternion q = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), 90.0f, 1e-3f);
    // From 90 to -90 is a half turn, the largest angle two orientations can be apart.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0.0f, -90.0f, 0.0f)), 180.0f, 1e-3f);
    // The exact 0 depends on Angle rounding off tiny differences and ignoring the overall sign.
    EXPECT_EQ(Quaternion::Angle(q, Negated(q)), 0.0f);
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);
}

TEST(QuaternionTest, EqualityIsApproximateOnTheDotProduct) {
    const Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    EXPECT_EQ(q, q);
    // The dot product of unit quaternions is the cosine of half the angle. For 0.01 degrees it
    // falls short of 1 by about 4e-9, which float cannot resolve; for 1 degree it falls short by
    // about 4e-5, enough to count as different.
    EXPECT_EQ(q, Quaternion::Euler(10.0f, 20.0f, 30.01f));
    EXPECT_NE(q, Quaternion::Euler(10.0f, 20.0f, 31.0f));
    // The same orientation with the opposite sign is a different quaternion.
    EXPECT_NE(q, Negated(q));
}

TEST(QuaternionTest, NormalizedRescalesAndFallsBackToIdentity) {
    const Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    const Quaternion scaled{q.x * 4.0f, q.y * 4.0f, q.z * 4.0f, q.w * 4.0f};
    EXPECT_TRUE(IsUnit(scaled.Normalized()));
    EXPECT_TRUE(SameRotation(scaled.Normalized(), q));
    // A zero quaternion has no direction to keep, and dividing by its length would give NaN.
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 0.0f).Normalized(), Quaternion::identity);
}

} // namespace
