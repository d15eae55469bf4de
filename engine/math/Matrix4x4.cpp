/*
 * Builds, inverts and decomposes 4x4 transforms, and supplies the projections that work with them.
 * Inverse and Determinant both go through a temporary Minors, which widens the floats to double,
 * and results are narrowed back to float only at the end. TRS is the common builder for rigid
 * placement, and LookAt feeds it a rotation from Quaternion::LookRotation. Nothing is cached, so
 * each inverse or determinant recomputes its minors from the current elements.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <ostream>

namespace engine {

namespace {

// 2x2 minors of the top two and bottom two rows: the inverse and the determinant are both built
// from them (Laplace expansion along row pairs). Computed in double: products of floats are exact
// there, which keeps matrices far from the origin (a long run down the track) invertible accurately.
struct Minors {
    // Indexed [row][col], the transpose of the column-major storage order in Matrix4x4::m.
    double a[4][4];
    // Suffixes 0 to 5 stand for the column pairs 01, 02, 03, 12, 13, 23, for s (rows 0 and 1) and
    // c (rows 2 and 3) alike.
    double s0, s1, s2, s3, s4, s5;
    double c0, c1, c2, c3, c4, c5;
    double det;

    explicit Minors(const Matrix4x4& matrix) {
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) a[row][col] = matrix.m[col * 4 + row];
        }
        s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
        c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
        // Each product pairs an s minor with the c minor of the two remaining columns, so the
        // suffixes add up to 5.
        det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    }
};

} // namespace

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector3 r = MultiplyPoint3x4(p);
    // An affine matrix has the bottom row 0, 0, 0, 1, so w is 1 and the divide changes nothing.
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return r / w;
}

Matrix4x4 Matrix4x4::Inverse() const {
    const Minors n(*this);
    // The test is exact, so a nearly singular matrix still gets an inverse, with very large
    // elements.
    if (n.det == 0.0) return zero;
    const double k = 1.0 / n.det;
    const auto& a = n.a;
    // Adjugate times 1 / det. Columns 0 and 1 use the c minors, columns 2 and 3 the s minors.
    const double b[4][4] = {
        {(a[1][1] * n.c5 - a[1][2] * n.c4 + a[1][3] * n.c3) * k, (-a[0][1] * n.c5 + a[0][2] * n.c4 - a[0][3] * n.c3) * k,
         (a[3][1] * n.s5 - a[3][2] * n.s4 + a[3][3] * n.s3) * k, (-a[2][1] * n.s5 + a[2][2] * n.s4 - a[2][3] * n.s3) * k},
        {(-a[1][0] * n.c5 + a[1][2] * n.c2 - a[1][3] * n.c1) * k, (a[0][0] * n.c5 - a[0][2] * n.c2 + a[0][3] * n.c1) * k,
         (-a[3][0] * n.s5 + a[3][2] * n.s2 - a[3][3] * n.s1) * k, (a[2][0] * n.s5 - a[2][2] * n.s2 + a[2][3] * n.s1) * k},
        {(a[1][0] * n.c4 - a[1][1] * n.c2 + a[1][3] * n.c0) * k, (-a[0][0] * n.c4 + a[0][1] * n.c2 - a[0][3] * n.c0) * k,
         (a[3][0] * n.s4 - a[3][1] * n.s2 + a[3][3] * n.s0) * k, (-a[2][0] * n.s4 + a[2][1] * n.s2 - a[2][3] * n.s0) * k},
        {(-a[1][0] * n.c3 + a[1][1] * n.c1 - a[1][2] * n.c0) * k, (a[0][0] * n.c3 - a[0][1] * n.c1 + a[0][2] * n.c0) * k,
         (-a[3][0] * n.s3 + a[3][1] * n.s1 - a[3][2] * n.s0) * k, (a[2][0] * n.s3 - a[2][1] * n.s1 + a[2][2] * n.s0) * k},
    };
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) r.m[col * 4 + row] = static_cast<float>(b[row][col]);
    }
    return r;
}

// Narrowing can underflow: a uniform scale of 1e-16 has determinant 1e-48, which returns 0 here
// although Inverse, testing the double, still inverts it.
float Matrix4x4::Determinant() const { return static_cast<float>(Minors(*this).det); }

// Column 0 is not read, and the column lengths need no removal because LookRotation normalizes its
// basis.
Quaternion Matrix4x4::Rotation() const {
    const Vector4 forward = GetColumn(2);
    const Vector4 up = GetColumn(1);
    return Quaternion::LookRotation({forward.x, forward.y, forward.z}, {up.x, up.y, up.z});
}

Vector3 Matrix4x4::LossyScale() const {
    return {Vector3{m[0], m[1], m[2]}.Magnitude(), Vector3{m[4], m[5], m[6]}.Magnitude(),
            Vector3{m[8], m[9], m[10]}.Magnitude()};
}

// The rotation must have unit length, since it is not normalized here. Each initializer row is one
// matrix column, and scaling whole columns is what applies scale before rotation.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, xz = x * z, yz = y * z;
    const float wx = w * x, wy = w * y, wz = w * z;
    return {{(1.0f - 2.0f * (yy + zz)) * scale.x, 2.0f * (xy + wz) * scale.x, 2.0f * (xz - wy) * scale.x, 0.0f,
             2.0f * (xy - wz) * scale.y, (1.0f - 2.0f * (xx + zz)) * scale.y, 2.0f * (yz + wx) * scale.y, 0.0f,
             2.0f * (xz + wy) * scale.z, 2.0f * (yz - wx) * scale.z, (1.0f - 2.0f * (xx + yy)) * scale.z, 0.0f,
             position.x, position.y, position.z, 1.0f}};
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float zNear, float zFar) {
    const float focal = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
    const float depth = zFar - zNear;
    Matrix4x4 r;
    r(0, 0) = focal / aspect;
    r(1, 1) = focal;
    // With near 1 and far 3 these two entries are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3
    // gives 3 / 3 = 1.
    r(2, 2) = (zFar + zNear) / depth;
    r(2, 3) = -2.0f * zFar * zNear / depth;
    // Copies view z into clip w; r(3, 3) stays 0 from the zeroed matrix.
    r(3, 2) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    // Starting from identity keeps w at 1, so no perspective divide takes effect. For left 0 and
    // right 10, x is scaled by 0.2 and shifted by -1, mapping 0 to -1 and 10 to 1.
    Matrix4x4 r = identity;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

// This places an object; a view matrix is its Inverse().
Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    return TRS(eye, Quaternion::LookRotation(target - eye, up), Vector3::one);
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
    os << '[';
    for (int row = 0; row < 4; ++row) {
        if (row > 0) os << "; ";
        for (int col = 0; col < 4; ++col) os << (col > 0 ? " " : "") << m.m[col * 4 + row];
    }
    return os << ']';
}

} // namespace engine
