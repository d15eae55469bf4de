#pragma once
// Linear RGBA color with float channels, nominally 0..1 (values above 1 are allowed for HDR).
// Arithmetic is component-wise and includes alpha. Equality is exact.

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    // Default-constructed colors are opaque black.
    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

    // Named colors, as static constexpr members. yellow is the warm (1, 0.922, 0.016), which reads
    // better on screens than pure (1, 1, 0); grey and gray are the same.
    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    // c[0] .. c[3] are r, g, b, a; any other index throws std::out_of_range.
    constexpr float operator[](int index) const {
        return index == 0   ? r
               : index == 1 ? g
               : index == 2 ? b
               : index == 3 ? a
                            : throw std::out_of_range("Color index out of range");
    }
    constexpr float& operator[](int index) {
        return index == 0   ? r
               : index == 1 ? g
               : index == 2 ? b
               : index == 3 ? a
                            : throw std::out_of_range("Color index out of range");
    }

    constexpr Color& operator+=(const Color& c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
    constexpr Color& operator-=(const Color& c) { r -= c.r; g -= c.g; b -= c.b; a -= c.a; return *this; }
    constexpr Color& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }

    // Lerp clamps t to 0..1; LerpUnclamped extrapolates beyond.
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }

    // Parses "#RRGGBB" (opaque) or "#RRGGBBAA", hex digits in either case; anything else, including
    // surrounding spaces, gives nullopt. Channels come out as byte / 255.
    static std::optional<Color> FromHex(std::string_view text);
    // "#RRGGBBAA" in upper case, channels clamped to 0..1 and rounded to bytes, so FromHex reads it back.
    std::string ToHex() const;

    // Hue, saturation and value, each in 0..1, of the color's r, g, b (alpha is ignored). Gray
    // colors have hue 0, black has saturation 0.
    static void RGBToHSV(const Color& color, float& h, float& s, float& v);
    // Opaque color from hue (wrapped into 0..1, so 1 is red again), saturation and value in 0..1.
    static Color HSVToRGB(float h, float s, float v);
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

constexpr Color operator+(Color x, const Color& y) { return x += y; }
constexpr Color operator-(Color x, const Color& y) { return x -= y; }
constexpr Color operator*(Color c, float s) { return c *= s; }
constexpr Color operator*(float s, Color c) { return c *= s; }
// Component-wise product, e.g. tinting a texture color.
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
constexpr bool operator==(const Color& x, const Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }

// Writes the components in parentheses, for logs and test failure messages.
std::ostream& operator<<(std::ostream& os, const Color& c);

} // namespace engine
