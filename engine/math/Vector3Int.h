#pragma once
// 3D vector of ints for voxel and grid coordinates. Arithmetic wraps around in two's complement
// instead of overflowing, so extreme values are defined, if not meaningful.

#include <iosfwd>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x, int y, int z) : x(x), y(y), z(z) {}
    // A 2D cell widens implicitly with z = 0.
    constexpr Vector3Int(const Vector2Int& v) : x(v.x), y(v.y) {}
    // Widens to a float vector implicitly (exact up to 2^24 in magnitude).
    constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    // Named directions, as static constexpr members: Vector3Int::forward, ...
    static const Vector3Int zero;
    static const Vector3Int one;
    static const Vector3Int up;
    static const Vector3Int down;
    static const Vector3Int left;
    static const Vector3Int right;
    static const Vector3Int forward;
    static const Vector3Int back;

    // v[0], v[1], v[2] are x, y, z; any other index throws std::out_of_range.
    constexpr int operator[](int index) const {
        return index == 0   ? x
               : index == 1 ? y
               : index == 2 ? z
                            : throw std::out_of_range("Vector3Int index out of range");
    }
    constexpr int& operator[](int index) {
        return index == 0   ? x
               : index == 1 ? y
               : index == 2 ? z
                            : throw std::out_of_range("Vector3Int index out of range");
    }

    constexpr Vector3Int& operator+=(const Vector3Int& v) {
        x = detail::WrapAdd(x, v.x);
        y = detail::WrapAdd(y, v.y);
        z = detail::WrapAdd(z, v.z);
        return *this;
    }
    constexpr Vector3Int& operator-=(const Vector3Int& v) {
        x = detail::WrapSub(x, v.x);
        y = detail::WrapSub(y, v.y);
        z = detail::WrapSub(z, v.z);
        return *this;
    }
    constexpr Vector3Int& operator*=(int s) {
        x = detail::WrapMul(x, s);
        y = detail::WrapMul(y, s);
        z = detail::WrapMul(z, s);
        return *this;
    }

    static constexpr Vector3Int Min(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3Int Max(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Component-wise float-to-int conversions, saturating like their Mathf namesakes.
    static Vector3Int RoundToInt(const Vector3& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }
    static Vector3Int FloorToInt(const Vector3& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(const Vector3& v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

constexpr Vector3Int operator+(Vector3Int a, const Vector3Int& b) { return a += b; }
constexpr Vector3Int operator-(Vector3Int a, const Vector3Int& b) { return a -= b; }
constexpr Vector3Int operator-(const Vector3Int& v) { return Vector3Int::zero - v; }
constexpr Vector3Int operator*(Vector3Int v, int s) { return v *= s; }
constexpr Vector3Int operator*(int s, Vector3Int v) { return v *= s; }
constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(const Vector3Int& a, const Vector3Int& b) { return !(a == b); }

// Writes the components in parentheses, for logs and test failure messages.
std::ostream& operator<<(std::ostream& os, const Vector3Int& v);

} // namespace engine
