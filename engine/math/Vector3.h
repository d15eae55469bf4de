#pragma once
// 3D vector of floats for positions, directions and scales. Left-handed: x right, y up, z forward.
// Equality is exact; compare with a tolerance where rounding matters.

#include <cmath>
#include <iosfwd>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    // A 2D vector widens implicitly with z = 0; narrowing back drops z and must be spelled out.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y) {}
    explicit constexpr operator Vector2() const { return {x, y}; }

    // Named directions, as static constexpr members: Vector3::forward, Vector3::zero, ...
    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;

    // v[0], v[1], v[2] are x, y, z; any other index throws std::out_of_range.
    constexpr float operator[](int index) const {
        return index == 0   ? x
               : index == 1 ? y
               : index == 2 ? z
                            : throw std::out_of_range("Vector3 index out of range");
    }
    constexpr float& operator[](int index) {
        return index == 0   ? x
               : index == 1 ? y
               : index == 2 ? z
                            : throw std::out_of_range("Vector3 index out of range");
    }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Cheaper than Magnitude() for comparing lengths.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit-length copy; vectors shorter than 1e-5 become zero rather than blowing up.
    Vector3 Normalized() const;
    // Normalizes in place, with the same rule as Normalized().
    void Normalize() { *this = Normalized(); }

    constexpr Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The usual cross product formula. In these left-handed axes Cross(right, up) is forward, and
    // Cross(a, b) points the way a positive (clockwise, seen from its tip) turn from a to b goes.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    // Lerp clamps t to 0..1; LerpUnclamped extrapolates beyond.
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Moves current toward target by at most maxDistanceDelta, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // Unsigned angle between the two directions in degrees, 0..180; 0 if either is zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle from `from` to `to` in degrees, positive when the turn is a positive rotation about axis
    // (clockwise seen from the axis tip), negative otherwise. SignedAngle(forward, right, up) is +90.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // The part of v along onNormal (any length); zero if onNormal is zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    // The part of v perpendicular to planeNormal (any length).
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // Component-wise product.
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Copy of v shortened to maxLength if it is longer.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    // Mirrors inDirection off the surface with the unit normal inNormal.
    static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
    // Critically damped follow, as Mathf::SmoothDamp, with the speed limit on the vector's length.
    // Keep velocity between calls; pass Mathf::Infinity as maxSpeed for no limit.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                              float maxSpeed, float deltaTime);
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator/(const Vector3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
constexpr bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

constexpr Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
constexpr Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
constexpr Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

inline Vector3 Vector3::Normalized() const {
    const float magnitude = Magnitude();
    return magnitude > 1e-5f ? *this / magnitude : zero;
}

inline float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }

inline Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

// Writes the components in parentheses, for logs and test failure messages.
std::ostream& operator<<(std::ostream& os, const Vector3& v);

} // namespace engine
