/*
 * Checks Matrix4x4 from its storage layout up to its projections. A shared table of placements
 * goes through composition, inversion and decomposition, and the expected values come from
 * quaternion and vector arithmetic or from a product of simpler matrices. The conventions fixed
 * here are column-major storage, column vectors with the right operand applied first, a camera
 * looking along +z, and the zero matrix as the inverse of a singular one. Tolerances grow with the
 * numbers involved, because one placement sits 10000 units out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "MathTestUtil.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace {

using namespace engine;
using mathtest::Near;
using mathtest::SameRotation;

struct Placement {
    Vector3 position;
    // Degrees about x, y and z, in the form Quaternion::Euler takes.
    Vector3 euler;
    Vector3 scale;
};

// The rows add one difficulty at a time: identity, a plain rotation, uneven scale, a far position
// with a small scale, and a pitch of 90 with very uneven scale. Scales must not be zero, because
// the inverse test divides by them.
const Placement kPlacements[] = {
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
    {{1.0f, -2.0f, 3.0f}, {30.0f, 45.0f, 60.0f}, {1.0f, 1.0f, 1.0f}},
    {{-5.0f, 0.5f, 12.0f}, {-80.0f, 190.0f, 5.0f}, {2.0f, 0.5f, 3.0f}},
    {{0.0f, 1.0f, 10000.0f}, {0.0f, 90.0f, 0.0f}, {0.25f, 0.25f, 0.25f}},
    {{3.0f, 3.0f, 3.0f}, {90.0f, 0.0f, 0.0f}, {0.01f, 100.0f, 1.0f}},
};

// Element (row, column) lives at m[column * 4 + row], so a translation fills m[12] to m[14]. Each
// write goes in by one route and is read back by another, which would expose rows and columns
// being swapped.
TEST(Matrix4x4Test, StorageIsColumnMajor) {
    const Matrix4x4 t = Matrix4x4::Translate({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1.0f, 2.0f, 3.0f, 1.0f));
    EXPECT_EQ(t.GetRow(0), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    Matrix4x4 m = Matrix4x4::identity;
    m(2, 1) = 7.0f;
    EXPECT_EQ(m.m[1 * 4 + 2], 7.0f);
    m.SetRow(3, {1.0f, 2.0f, 3.0f, 4.0f});
    // The row 3 values 1, 2, 3, 4 spread over the columns, so column 2 gets 3 as its last
    // component.
    EXPECT_EQ(m.GetColumn(2).w, 3.0f);
    m.SetColumn(0, {5.0f, 6.0f, 7.0f, 8.0f});
    EXPECT_EQ(m.GetRow(1).x, 6.0f);
    EXPECT_EQ(m.Transpose().Transpose(), m);
    EXPECT_EQ(m.Transpose().GetRow(0), m.GetColumn(0));
}

// Checks both ends of the range; a row of 4 would otherwise silently address an element of the
// next column.
TEST(Matrix4x4Test, BadIndicesThrow) {
    Matrix4x4 m = Matrix4x4::identity;
    EXPECT_THROW(m(4, 0), std::out_of_range);
    EXPECT_THROW(m(0, -1), std::out_of_range);
    EXPECT_THROW(m.GetColumn(4), std::out_of_range);
    EXPECT_THROW(m.SetRow(-1, Vector4::one), std::out_of_range);
}

TEST(Matrix4x4Test, TrsAppliesScaleThenRotationThenTranslation) {
    const Vector3 points[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {-0.5f, 2.0f, 1.5f}};
    for (const Placement& p : kPlacements) {
        const Quaternion rotation = Quaternion::Euler(p.euler);
        const Matrix4x4 trs = Matrix4x4::TRS(p.position, rotation, p.scale);
        for (const Vector3& point : points) {
            const Vector3 expected = rotation * Vector3::Scale(point, p.scale) + p.position;
            // Float resolution is relative, so the allowed error grows with the result: about 0.1
            // for the placement at z = 10000 and 1e-5 at the origin.
            const float tolerance = 1e-5f * (1.0f + expected.Magnitude());
            EXPECT_TRUE(Near(trs.MultiplyPoint3x4(point), expected, tolerance));
            EXPECT_TRUE(Near(trs.MultiplyPoint(point), expected, tolerance));
            // Directions ignore translation, so the expected value leaves out the position and a
            // fixed tolerance is enough.
            EXPECT_TRUE(Near(trs.MultiplyVector(point), rotation * Vector3::Scale(point, p.scale), 1e-4f));
        }
    }
}

TEST(Matrix4x4Test, TrsMatchesTheProductOfItsParts) {
    for (const Placement& p : kPlacements) {
        const Quaternion rotation = Quaternion::Euler(p.euler);
        const Matrix4x4 composed =
            Matrix4x4::Translate(p.position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(p.scale);
        EXPECT_TRUE(Near(Matrix4x4::TRS(p.position, rotation, p.scale), composed, 1e-4f));
    }
}

TEST(Matrix4x4Test, ProductAppliesTheRightOperandFirst) {
    const Matrix4x4 a = Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f), Vector3::one);
    // A projection makes the order test stricter, because MultiplyPoint divides by w. Both orders
    // keep the depth positive: p itself has z = 5, and a carries p to (6, 1.8, 2.7).
    const Matrix4x4 b = Matrix4x4::Perspective(60.0f, 0.5f, 0.1f, 100.0f);
    const Vector3 p{0.3f, -0.2f, 5.0f};
    EXPECT_TRUE(Near((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 1e-5f));
    EXPECT_TRUE(Near((b * a).MultiplyPoint(p), b.MultiplyPoint(a.MultiplyPoint(p)), 1e-5f));
}

TEST(Matrix4x4Test, InverseOfTrsUndoesIt) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(testing::PrintToString(p.position));
        const Quaternion rotation = Quaternion::Euler(p.euler);
        const Matrix4x4 trs = Matrix4x4::TRS(p.position, rotation, p.scale);
        const Matrix4x4 inverse = trs.Inverse();
        // The inverse of a placement is known in closed form; compare element by element relative
        // to size, since entries reach 40000 for the placement far down the track.
        const Vector3 inverseScale{1.0f / p.scale.x, 1.0f / p.scale.y, 1.0f / p.scale.z};
        // The factors are inverted and their order reversed: translation is undone first, then
        // rotation, then scale.
        const Matrix4x4 expected = Matrix4x4::Scale(inverseScale) * Matrix4x4::Rotate(Quaternion::Inverse(rotation)) *
                                   Matrix4x4::Translate(-p.position);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(inverse.m[i], expected.m[i], 1e-5f * (1.0f + std::fabs(expected.m[i]))) << "element " << i;
        // Products with the original cancel translations of that size, so they keep only what float
        // resolution allows out there, amplified by the inverse scale.
        const float smallestScale = Mathf::Min(p.scale.x, Mathf::Min(p.scale.y, p.scale.z));
        // For the far placement this is 0.0001 + 2e-7 * 10000 / 0.25, about 0.008; for a placement
        // at the origin it stays at 0.0001.
        const float tolerance = 1e-4f + 2e-7f * p.position.Magnitude() / smallestScale;
        EXPECT_TRUE(Near(inverse * trs, Matrix4x4::identity, tolerance));
        const Vector3 point{0.5f, -1.0f, 2.0f};
        EXPECT_TRUE(Near(inverse.MultiplyPoint3x4(trs.MultiplyPoint3x4(point)), point, tolerance));
    }
}

TEST(Matrix4x4Test, InverseOfAProjectionAndOfASingularMatrix) {
    const Matrix4x4 projection = Matrix4x4::Perspective(70.0f, 9.0f / 16.0f, 0.3f, 500.0f);
    EXPECT_TRUE(Near(projection.Inverse() * projection, Matrix4x4::identity, 1e-4f));
    const Vector3 ndc{0.25f, -0.5f, 0.1f};
    // Takes a normalized device point back to view space and forward again, which needs the
    // division by w in both directions.
    EXPECT_TRUE(Near(projection.MultiplyPoint(projection.Inverse().MultiplyPoint(ndc)), ndc, 1e-4f));

    // Copying row 1 over row 2 makes two rows equal, so the determinant is exactly 0. Callers can
    // recognise a matrix without an inverse by the zero result, as there is no exception.
    Matrix4x4 singular = Matrix4x4::identity;
    singular.SetRow(2, singular.GetRow(1));
    EXPECT_EQ(singular.Determinant(), 0.0f);
    EXPECT_EQ(singular.Inverse(), Matrix4x4::zero);
    EXPECT_EQ(Matrix4x4::Scale({1.0f, 0.0f, 1.0f}).Inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4Test, DeterminantOfScaleAndMirror) {
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({2.0f, 3.0f, 4.0f}).Determinant(), 24.0f);
    // Rotation and translation leave the determinant alone, so the mirrored x axis alone makes it
    // -1.
    EXPECT_FLOAT_EQ(Matrix4x4::TRS({5.0f, 0.0f, 0.0f}, Quaternion::Euler(10.0f, 20.0f, 30.0f), {-1.0f, 1.0f, 1.0f})
                        .Determinant(),
                    -1.0f);
}

// Rotation has to divide the scale out of the axes before reading the orientation, which the
// uneven scales in the table put to the test. The scale tolerance follows the size of the scale
// vector.
TEST(Matrix4x4Test, DecomposesTrsIntoItsParts) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(testing::PrintToString(p.euler));
        const Quaternion rotation = Quaternion::Euler(p.euler);
        const Matrix4x4 trs = Matrix4x4::TRS(p.position, rotation, p.scale);
        EXPECT_EQ(trs.GetPosition(), p.position);
        EXPECT_TRUE(SameRotation(trs.Rotation(), rotation, 1e-2));
        EXPECT_TRUE(Near(trs.LossyScale(), p.scale, 1e-4f * p.scale.Magnitude()));
    }
}

TEST(Matrix4x4Test, PerspectiveMapsTheFrustumToGlClipSpace) {
    const float fov = 60.0f, aspect = 0.5f, zNear = 0.5f, zFar = 50.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // Half of 60 degrees gives tan(30) = 0.57735, so at depth 10 the top edge is at y = 5.7735
    // and, with aspect 0.5 as width over height, the side edge is at x = 2.8868.
    const float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    // Depth runs from -1 on the near plane to +1 on the far plane, in front of the camera (+z).
    EXPECT_TRUE(Near(p.MultiplyPoint({0.0f, 0.0f, zNear}), {0.0f, 0.0f, -1.0f}));
    // Far depth is the difference of two larger terms divided by w, hence the wider tolerance.
    EXPECT_TRUE(Near(p.MultiplyPoint({0.0f, 0.0f, zFar}), {0.0f, 0.0f, 1.0f}, 1e-4f));
    // The top edge of the field of view is y = 1; the side edge uses the aspect ratio.
    const float depth = 10.0f;
    EXPECT_NEAR(p.MultiplyPoint({0.0f, halfHeight * depth, depth}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({halfHeight * aspect * depth, 0.0f, depth}).x, 1.0f, 1e-5f);
    // Clip w is the view depth, so points behind the camera get a negative w and are clipped.
    const Vector4 clip = p * Vector4(1.0f, 2.0f, depth, 1.0f);
    EXPECT_FLOAT_EQ(clip.w, depth);
    EXPECT_LT((p * Vector4(0.0f, 0.0f, -1.0f, 1.0f)).w, 0.0f);
}

TEST(Matrix4x4Test, OrthoMapsTheBoxToTheUnitCube) {
    const Matrix4x4 o = Matrix4x4::Ortho(-2.0f, 6.0f, -1.0f, 3.0f, 1.0f, 11.0f);
    // Two opposite corners and the centre are checked; the centre is the midpoint of each range,
    // (2, 1, 6). The near distance is a positive z and maps to -1, as in the perspective case.
    EXPECT_TRUE(Near(o.MultiplyPoint({-2.0f, -1.0f, 1.0f}), {-1.0f, -1.0f, -1.0f}));
    EXPECT_TRUE(Near(o.MultiplyPoint({6.0f, 3.0f, 11.0f}), {1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(Near(o.MultiplyPoint({2.0f, 1.0f, 6.0f}), {0.0f, 0.0f, 0.0f}));
}

// LookAt yields an object-to-world placement and not a view matrix: its position is the eye
// itself, and a camera would need the inverse.
TEST(Matrix4x4Test, LookAtPlacesAnObjectFacingTheTarget) {
    const Vector3 eye{1.0f, 5.0f, -10.0f};
    const Vector3 target{1.0f, 0.0f, 0.0f};
    const Matrix4x4 m = Matrix4x4::LookAt(eye, target, Vector3::up);
    EXPECT_EQ(m.GetPosition(), eye);
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), (target - eye).Normalized()));
    EXPECT_GT(m.MultiplyVector(Vector3::up).y, 0.0f);
    // A level right axis means the object has no roll about its line of sight.
    EXPECT_NEAR(m.MultiplyVector(Vector3::right).y, 0.0f, 1e-6f);
    // The target sits straight ahead in the object's own space.
    const Vector3 local = m.Inverse().MultiplyPoint3x4(target);
    EXPECT_TRUE(Near(local, {0.0f, 0.0f, (target - eye).Magnitude()}, 1e-4f));
}

} // namespace
