#pragma once
// 4x4 float matrix for transforms and projections. Storage is column-major, element (row, col) at
// m[col * 4 + row], so the 16 floats can go to GL as they are. Vectors are columns: M * v, and
// A * B applies B first.

#include <iosfwd>
#include <stdexcept>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[16]{};

    // Identity matrix, as a static constexpr member.
    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    // Element access by (row, col); an index outside 0..3 throws std::out_of_range.
    constexpr float operator()(int row, int col) const { return m[Index(row, col)]; }
    constexpr float& operator()(int row, int col) { return m[Index(row, col)]; }

    // Columns and rows as 4D vectors; an index outside 0..3 throws std::out_of_range.
    constexpr Vector4 GetColumn(int col) const {
        const int i = Index(0, col);
        return {m[i], m[i + 1], m[i + 2], m[i + 3]};
    }
    constexpr Vector4 GetRow(int row) const {
        const int i = Index(row, 0);
        return {m[i], m[i + 4], m[i + 8], m[i + 12]};
    }
    constexpr void SetColumn(int col, const Vector4& v) {
        const int i = Index(0, col);
        m[i] = v.x;
        m[i + 1] = v.y;
        m[i + 2] = v.z;
        m[i + 3] = v.w;
    }
    constexpr void SetRow(int row, const Vector4& v) {
        const int i = Index(row, 0);
        m[i] = v.x;
        m[i + 4] = v.y;
        m[i + 8] = v.z;
        m[i + 12] = v.w;
    }

    // Transforms a point including the projective divide by the resulting w; use it with projection
    // matrices. A w of 0 (a point on the camera plane) yields infinities.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Transforms a point by an affine matrix (rotation, scale, translation); faster than MultiplyPoint.
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Transforms a direction: rotation and scale, no translation.
    constexpr Vector3 MultiplyVector(const Vector3& v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    // General inverse; a singular matrix (determinant 0) gives the zero matrix.
    Matrix4x4 Inverse() const;
    constexpr Matrix4x4 Transpose() const;
    float Determinant() const;

    // Translation of an affine matrix.
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Rotation of a matrix built from translation, rotation and positive scale (no shear).
    Quaternion Rotation() const;
    // Lengths of the basis columns: the scale of a TRS matrix when all scale factors are positive.
    Vector3 LossyScale() const;

    // Object-to-world matrix that scales, then rotates, then translates.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static constexpr Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q) { return TRS(Vector3::zero, q, Vector3::one); }
    static constexpr Matrix4x4 Scale(const Vector3& v);
    // Perspective projection from a left-handed view space (x right, y up, looking down +z) to GL
    // style clip space: clip w is the view depth z, and after the divide depth runs from -1 at near
    // to +1 at far. fovY is the full vertical field of view in degrees, aspect is width / height.
    static Matrix4x4 Perspective(float fovY, float aspect, float zNear, float zFar);
    // Orthographic projection in the same convention: the box maps to -1..1 on every axis, near to -1.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Object-to-world matrix placed at eye whose +z points at target and whose +y leans toward up,
    // e.g. for a camera. Degenerate directions follow Quaternion::LookRotation.
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);

private:
    static constexpr int Index(int row, int col) {
        if (row < 0 || row > 3 || col < 0 || col > 3) throw std::out_of_range("Matrix4x4 index out of range");
        return col * 4 + row;
    }
};

inline constexpr Matrix4x4 Matrix4x4::identity{{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                                                 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            r.m[col * 4 + row] = a.m[row] * b.m[col * 4] + a.m[4 + row] * b.m[col * 4 + 1] +
                                 a.m[8 + row] * b.m[col * 4 + 2] + a.m[12 + row] * b.m[col * 4 + 3];
        }
    }
    return r;
}

constexpr Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

// Exact element-wise comparison.
constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
        if (a.m[i] != b.m[i]) return false;
    }
    return true;
}
constexpr bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

constexpr Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) r.m[row * 4 + col] = m[col * 4 + row];
    }
    return r;
}

constexpr Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 r = identity;
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
}

constexpr Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 r = identity;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    return r;
}

// Writes the elements row by row, rows separated by semicolons, for logs and test failure messages.
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

} // namespace engine
