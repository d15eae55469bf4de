#pragma once
// 2D vector of floats: screen and touch positions, UV coordinates, planar directions.
// x is right and y is up. Equality is exact; compare with a tolerance where rounding matters.

#include <cmath>
#include <iosfwd>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    // Named directions, as static constexpr members: Vector2::up, Vector2::zero, ...
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;

    // v[0] is x, v[1] is y; any other index throws std::out_of_range.
    constexpr float operator[](int index) const {
        return index == 0 ? x : index == 1 ? y : throw std::out_of_range("Vector2 index out of range");
    }
    constexpr float& operator[](int index) {
        return index == 0 ? x : index == 1 ? y : throw std::out_of_range("Vector2 index out of range");
    }

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Cheaper than Magnitude() for comparing lengths.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // Unit-length copy; vectors shorter than 1e-5 become zero rather than blowing up.
    Vector2 Normalized() const;
    // Normalizes in place, with the same rule as Normalized().
    void Normalize() { *this = Normalized(); }

    constexpr Vector2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    // Lerp clamps t to 0..1; LerpUnclamped extrapolates beyond.
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
    // Moves current toward target by at most maxDistanceDelta, never past it.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // Unsigned angle between the two directions in degrees, 0..180; 0 if either is zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Angle in degrees, positive when turning counter-clockwise from `from` to `to`.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    // Component-wise product.
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Copy of v shortened to maxLength if it is longer.
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    // Mirrors inDirection off the surface with the unit normal inNormal.
    static constexpr Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
    // v turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // Critically damped follow, as Mathf::SmoothDamp, with the speed limit on the vector's length.
    // Keep velocity between calls; pass Mathf::Infinity as maxSpeed for no limit.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                              float maxSpeed, float deltaTime);
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator/(const Vector2& v, float s) { return {v.x / s, v.y / s}; }
constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

constexpr Vector2 Vector2::LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
constexpr Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
constexpr Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

inline Vector2 Vector2::Normalized() const {
    const float magnitude = Magnitude();
    return magnitude > 1e-5f ? *this / magnitude : zero;
}

inline float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }

// Writes the components in parentheses, for logs and test failure messages.
std::ostream& operator<<(std::ostream& os, const Vector2& v);

} // namespace engine
