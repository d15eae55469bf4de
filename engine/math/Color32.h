#pragma once
// RGBA color with one byte per channel, as stored in textures and vertex colors.

#include <cstdint>
#include <iosfwd>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace engine {

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    // Default-constructed colors are opaque black.
    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) : r(r), g(g), b(b), a(a) {}
    // Clamps each channel to 0..1 and rounds it to the nearest byte (NaN becomes 0). Explicit
    // because it loses precision.
    explicit constexpr Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    // Widens implicitly to byte / 255 per channel; exact for 0 and 255.
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    // Interpolates in float and rounds back; t is clamped to 0..1.
    static constexpr Color32 Lerp(const Color32& from, const Color32& to, float t) {
        return Color32(Color::Lerp(from, to, t));
    }

private:
    static constexpr std::uint8_t ToByte(float channel) {
        // The negated comparison also sends NaN to 0.
        if (!(channel > 0.0f)) return 0;
        if (channel >= 1.0f) return 255;
        return static_cast<std::uint8_t>(channel * 255.0f + 0.5f);
    }
};

constexpr bool operator==(const Color32& x, const Color32& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
constexpr bool operator!=(const Color32& x, const Color32& y) { return !(x == y); }

// Writes the components in parentheses, for logs and test failure messages.
std::ostream& operator<<(std::ostream& os, const Color32& c);

} // namespace engine
