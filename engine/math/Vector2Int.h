#pragma once
// 2D vector of ints for grid cells, lanes and pixel coordinates. Arithmetic wraps around in two's
// complement instead of overflowing, so extreme values are defined, if not meaningful.

#include <cstdint>
#include <iosfwd>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

namespace detail {
static_assert(sizeof(int) == sizeof(std::uint32_t), "int vectors assume 32-bit int");
// Unsigned arithmetic is modular, and since C++20 converting back to int is too.
constexpr int WrapAdd(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)); }
constexpr int WrapSub(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)); }
constexpr int WrapMul(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b)); }
} // namespace detail

struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x, int y) : x(x), y(y) {}
    // Widens to a float vector implicitly (exact up to 2^24 in magnitude).
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    // Named directions, as static constexpr members: Vector2Int::up, ...
    static const Vector2Int zero;
    static const Vector2Int one;
    static const Vector2Int up;
    static const Vector2Int down;
    static const Vector2Int left;
    static const Vector2Int right;

    // v[0] is x, v[1] is y; any other index throws std::out_of_range.
    constexpr int operator[](int index) const {
        return index == 0 ? x : index == 1 ? y : throw std::out_of_range("Vector2Int index out of range");
    }
    constexpr int& operator[](int index) {
        return index == 0 ? x : index == 1 ? y : throw std::out_of_range("Vector2Int index out of range");
    }

    constexpr Vector2Int& operator+=(const Vector2Int& v) {
        x = detail::WrapAdd(x, v.x);
        y = detail::WrapAdd(y, v.y);
        return *this;
    }
    constexpr Vector2Int& operator-=(const Vector2Int& v) {
        x = detail::WrapSub(x, v.x);
        y = detail::WrapSub(y, v.y);
        return *this;
    }
    constexpr Vector2Int& operator*=(int s) {
        x = detail::WrapMul(x, s);
        y = detail::WrapMul(y, s);
        return *this;
    }

    static constexpr Vector2Int Min(const Vector2Int& a, const Vector2Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2Int Max(const Vector2Int& a, const Vector2Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Component-wise float-to-int conversions, saturating like their Mathf namesakes.
    static Vector2Int RoundToInt(const Vector2& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
    static Vector2Int FloorToInt(const Vector2& v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    static Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
};

inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

constexpr Vector2Int operator+(Vector2Int a, const Vector2Int& b) { return a += b; }
constexpr Vector2Int operator-(Vector2Int a, const Vector2Int& b) { return a -= b; }
constexpr Vector2Int operator-(const Vector2Int& v) { return Vector2Int::zero - v; }
constexpr Vector2Int operator*(Vector2Int v, int s) { return v *= s; }
constexpr Vector2Int operator*(int s, Vector2Int v) { return v *= s; }
constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(const Vector2Int& a, const Vector2Int& b) { return !(a == b); }

// Writes the components in parentheses, for logs and test failure messages.
std::ostream& operator<<(std::ostream& os, const Vector2Int& v);

} // namespace engine
