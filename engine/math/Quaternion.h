#pragma once
// Unit quaternion for rotations. Angles are in degrees; a positive angle about an axis turns
// clockwise when seen from the axis tip (left-handed), so Euler(0, 90, 0) turns forward into right.

#include <iosfwd>

#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    // The rotation that does nothing, as a static constexpr member.
    static const Quaternion identity;

    // Rotation by x degrees about x, y about y and z about z, applied z first, then x, then y:
    // Euler(x, y, z) == Euler(0, y, 0) * Euler(x, 0, 0) * Euler(0, 0, z).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& angles) { return Euler(angles.x, angles.y, angles.z); }
    // Inverse of Euler: angles in degrees, each in [0, 360). When x is at +-90 degrees y and z turn
    // about the same axis; the whole turn is then reported in y and z is 0.
    Vector3 EulerAngles() const;

    // Rotation by angle degrees about axis (any length); identity for a zero axis.
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    // Angle in degrees (0..360) and unit axis of this rotation; the axis is right for the identity.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    // Rotation whose forward (+z) points along forward and whose up is as close to up as possible.
    // A zero forward gives the identity. When forward is parallel to up the roll is undefined; the
    // result is then the shortest turn from +z to forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // Shortest rotation that turns direction from into direction to. Opposite directions turn 180
    // degrees about an axis perpendicular to from; a zero direction gives the identity.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    // The reverse rotation. Rotations are unit length, so this is the conjugate.
    static constexpr Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees (0..180) of the turn between the two rotations; 0 for rotations that
    // compare equal with ==.
    static float Angle(const Quaternion& a, const Quaternion& b);

    // Component-wise interpolation, normalized, taking the short way round. Cheaper than Slerp; the
    // angular speed is not constant. Lerp clamps t to 0..1, LerpUnclamped does not.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Constant angular speed interpolation along the short way round. Slerp clamps t to 0..1,
    // SlerpUnclamped extrapolates.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from toward to by at most maxDegreesDelta degrees, never past it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // Unit-length copy; a near-zero quaternion becomes the identity.
    Quaternion Normalized() const;
    void Normalize() { *this = Normalized(); }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// a * b is the rotation that applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by q.
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

// True when the two are the same rotation up to rounding: Dot(a, b) > 1 - 1e-6. Note that q and -q,
// which rotate the same way, compare unequal; use Quaternion::Angle to compare orientations.
constexpr bool operator==(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) > 1.0f - 1e-6f; }
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

// Writes the components in parentheses, for logs and test failure messages.
std::ostream& operator<<(std::ostream& os, const Quaternion& q);

} // namespace engine
