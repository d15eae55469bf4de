/*
 * Helpers that hand back a gtest AssertionResult instead of asserting themselves, so the calling
 * test picks EXPECT_TRUE or ASSERT_TRUE and the failure is reported at its own line. Vectors are
 * judged by the length of their difference, colors and matrices by the largest difference in a
 * single element. Quaternions are judged as orientations through RotationDistance, where length
 * cancels out, so IsUnit checks length on its own. The functions are inline because several test
 * files include them.
 */
#pragma once
// Tolerance checks for math tests, with failure messages that show both values.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace mathtest {

using namespace engine;

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    const float error = (actual - expected).Magnitude();
    // A NaN error fails here too, since comparisons with NaN are false.
    if (error <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is "
                                         << error << " from " << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected, float tolerance = 1e-5f) {
    // Converting both sides explicitly selects the Vector3 overload; passing the Vector2 values on
    // would call this function again.
    return Near(Vector3(actual), Vector3(expected), tolerance);
}

inline ::testing::AssertionResult Near(const Color& actual, const Color& expected, float tolerance = 1e-5f) {
    const float error = std::fmax(std::fmax(std::fabs(actual.r - expected.r), std::fabs(actual.g - expected.g)),
                                  std::fmax(std::fabs(actual.b - expected.b), std::fabs(actual.a - expected.a)));
    if (error <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " differs by " << error
                                         << " from " << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult Near(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance = 1e-5f) {
    float error = 0.0f;
    for (int i = 0; i < 16; ++i) error = std::fmax(error, std::fabs(actual.m[i] - expected.m[i]));
    if (error <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " differs by " << error
                                         << " from " << ::testing::PrintToString(expected);
}

// Angle in degrees between the orientations, computed in double with atan2 so it stays accurate
// for tiny differences (Quaternion::Angle deliberately rounds those to 0). q and -q are 0 apart.
inline double RotationDistance(const Quaternion& a, const Quaternion& b) {
    const double ax = a.x, ay = a.y, az = a.z, aw = a.w;
    const double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    // Vector part and scalar part of conjugate(a) * b.
    const double x = aw * bx - ax * bw - ay * bz + az * by;
    const double y = aw * by - ay * bw - az * bx + ax * bz;
    const double z = aw * bz - az * bw - ax * by + ay * bx;
    const double w = ax * bx + ay * by + az * bz + aw * bw;
    // fabs folds q and -q together and keeps the result within 0 to 180. For a quarter turn
    // between unit quaternions both arguments are 0.7071, so atan2 gives 45 degrees, doubled to
    // 90.
    return 2.0 * std::atan2(std::sqrt(x * x + y * y + z * z), std::fabs(w)) * 180.0 / 3.14159265358979323846;
}

inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               double toleranceDegrees = 1e-3) {
    const double distance = RotationDistance(actual, expected);
    if (distance <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is " << distance
                                         << " degrees from " << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult IsUnit(const Quaternion& q, double tolerance = 1e-5) {
    // Widening to double before multiplying keeps float rounding of the squares out of the
    // measured length.
    const double length = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    if (std::fabs(length - 1.0) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(q) << " has length " << length;
}

} // namespace mathtest
