#include "engine/math/Quaternion.h"

#include <cmath>
#include <ostream>

namespace engine {

namespace {

// Basis and Euler extraction run in double: the inputs are floats, so the products are exact and
// the ill-conditioned cases (near-parallel directions, the gimbal pole) keep their precision.
struct Vec3d {
    double x, y, z;
};

Vec3d ToDouble(const Vector3& v) { return {v.x, v.y, v.z}; }
double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3d Cross(const Vec3d& a, const Vec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec3d& v) { return std::sqrt(Dot(v, v)); }
Vec3d Scaled(const Vec3d& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

Quaternion ToFloat(double x, double y, double z, double w) {
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    return {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length),
            static_cast<float>(w / length)};
}

// The rotation taking the world axes to the orthonormal columns right, up, forward. Picks the
// largest of w, x, y, z to divide by, so no branch loses precision to a small denominator.
Quaternion FromBasis(const Vec3d& right, const Vec3d& up, const Vec3d& forward) {
    const double m00 = right.x, m10 = right.y, m20 = right.z;
    const double m01 = up.x, m11 = up.y, m21 = up.z;
    const double m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const double trace = m00 + m11 + m22;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        return ToFloat((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s);
    }
    if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        return ToFloat(0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        return ToFloat((m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    return ToFloat((m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s);
}

Quaternion FromToRotationDouble(Vec3d from, Vec3d to) {
    const double fromLength = Length(from);
    const double toLength = Length(to);
    if (fromLength < 1e-20 || toLength < 1e-20) return Quaternion::identity;
    from = Scaled(from, 1.0 / fromLength);
    to = Scaled(to, 1.0 / toLength);
    const Vec3d axis = Cross(from, to);
    const double cosine = Dot(from, to);
    if (cosine < 0.0 && Length(axis) < 1e-12) {
        // Opposite directions: any perpendicular axis gives the same half turn.
        Vec3d perpendicular = Cross({1.0, 0.0, 0.0}, from);
        if (Length(perpendicular) < 1e-6) perpendicular = Cross({0.0, 1.0, 0.0}, from);
        return ToFloat(perpendicular.x, perpendicular.y, perpendicular.z, 0.0);
    }
    // (axis * sin(angle), 1 + cos(angle)) is the half-angle quaternion scaled by 2 cos(angle / 2).
    return ToFloat(axis.x, axis.y, axis.z, 1.0 + cosine);
}

// Degrees in [0, 360); also turns -0 into 0.
float WrapDegrees(double radians) {
    double degrees = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
    if (degrees < 0.0) degrees += 360.0;
    const float wrapped = static_cast<float>(degrees);
    return wrapped >= 360.0f || wrapped == 0.0f ? 0.0f : wrapped;
}

Quaternion Scaled(const Quaternion& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
Quaternion Sum(const Quaternion& a, const Quaternion& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

// Normalized weighted sum; b is expected to be on a's side already.
Quaternion Blend(const Quaternion& a, float weightA, const Quaternion& b, float weightB) {
    return Sum(Scaled(a, weightA), Scaled(b, weightB)).Normalized();
}

} // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    const float halfX = x * Mathf::Deg2Rad * 0.5f;
    const float halfY = y * Mathf::Deg2Rad * 0.5f;
    const float halfZ = z * Mathf::Deg2Rad * 0.5f;
    const float sx = std::sin(halfX), cx = std::cos(halfX);
    const float sy = std::sin(halfY), cy = std::cos(halfY);
    const float sz = std::sin(halfZ), cz = std::cos(halfZ);
    // Expanded product qy * qx * qz.
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::EulerAngles() const {
    const double qx = x, qy = y, qz = z, qw = w;
    const double norm = qx * qx + qy * qy + qz * qz + qw * qw;
    if (norm == 0.0) return Vector3::zero;
    // Entries of the rotation matrix Ry * Rx * Rz, scaled by 1 / norm so non-unit input works.
    const double s = 2.0 / norm;
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    const double m12 = s * (qy * qz - qw * qx);
    const double m20 = s * (qx * qz - qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);
    // m12 = -sin(x) and (m10, m11) = cos(x) * (sin(z), cos(z)).
    const double cosX = std::hypot(m10, m11);
    const double angleX = std::atan2(-m12, cosX);
    double angleY = 0.0;
    double angleZ = 0.0;
    // Below this cos(x), float input cannot tell y and z apart any more; at the pole only their
    // sum or difference matters, and it is all put into y.
    if (cosX > 1e-6) {
        angleY = std::atan2(m02, m22);
        angleZ = std::atan2(m10, m11);
    } else {
        angleY = std::atan2(-m20, m00);
    }
    return {WrapDegrees(angleX), WrapDegrees(angleY), WrapDegrees(angleZ)};
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    const float length = axis.Magnitude();
    if (length < 1e-20f) return identity;
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half) / length;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = Normalized();
    const float sine = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    angle = 2.0f * std::atan2(sine, q.w) * Mathf::Rad2Deg;
    axis = sine > 1e-20f ? Vector3{q.x / sine, q.y / sine, q.z / sine} : Vector3::right;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vec3d f = ToDouble(forward);
    const double forwardLength = Length(f);
    if (forwardLength < 1e-20) return identity;
    const Vec3d z = Scaled(f, 1.0 / forwardLength);
    const Vec3d u = ToDouble(up);
    const double upLength = Length(u);
    Vec3d x = Cross(u, z);
    const double xLength = Length(x);
    if (upLength < 1e-20 || xLength < 1e-6 * upLength) return FromToRotationDouble({0.0, 0.0, 1.0}, z);
    x = Scaled(x, 1.0 / xLength);
    return FromBasis(x, Cross(z, x), z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    return FromToRotationDouble(ToDouble(from), ToDouble(to));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float dot = Mathf::Abs(Dot(a, b));
    if (dot > 1.0f - 1e-6f) return 0.0f;
    return 2.0f * std::acos(dot) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // q and -q are the same rotation; blending toward the one on a's side takes the short way.
    const float side = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Blend(a, 1.0f - t, b, side * t);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float cosine = Dot(a, b);
    float side = 1.0f;
    if (cosine < 0.0f) {
        cosine = -cosine;
        side = -1.0f;
    }
    // Nearly parallel: sin(theta) is too small to divide by, and a straight blend is as good.
    if (cosine > 0.9995f) return Blend(a, 1.0f - t, b, side * t);
    const float theta = std::acos(cosine);
    const float sine = std::sin(theta);
    return Blend(a, std::sin((1.0f - t) * theta) / sine, b, side * std::sin(t * theta) / sine);
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length < Mathf::Epsilon) return identity;
    return {x / length, y / length, z / length, w / length};
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

} // namespace engine
