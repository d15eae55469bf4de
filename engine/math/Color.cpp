/*
 * Converts colors to and from hex text and hue, saturation and value, and prints them. Both hex
 * directions pass through Color32's bytes, so a float color can come back slightly changed. The
 * two hue conversions share a circle cut into six sectors.
 */
#include "engine/math/Color.h"

#include <ostream>

#include "engine/math/Color32.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha starts at 255, so the short form, which fills only three channels, comes out opaque.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        // "#FF8000" gives 255, 128 and 0.
        channels[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Color(Color32(channels[0], channels[1], channels[2], channels[3]));
}

std::string Color::ToHex() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const Color32 bytes(*this);
    std::string hex = "#";
    for (const std::uint8_t channel : {bytes.r, bytes.g, bytes.b, bytes.a}) {
        hex += kDigits[channel >> 4];
        hex += kDigits[channel & 0xF];
    }
    return hex;
}

void Color::RGBToHSV(const Color& color, float& h, float& s, float& v) {
    const float max = Mathf::Max(color.r, Mathf::Max(color.g, color.b));
    const float min = Mathf::Min(color.r, Mathf::Min(color.g, color.b));
    const float range = max - min;
    v = max;
    s = max > 0.0f ? range / max : 0.0f;
    // Gray has no hue, and returning here avoids dividing by a zero range.
    if (range <= 0.0f) {
        h = 0.0f;
        return;
    }
    // Hue in sixths of the circle: red at 0, green at 2, blue at 4.
    float sixths = 0.0f;
    if (max == color.r) sixths = (color.g - color.b) / range;
    else if (max == color.g) sixths = 2.0f + (color.b - color.r) / range;
    else sixths = 4.0f + (color.r - color.g) / range;
    h = sixths / 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 sixths, which wraps to about
    // 0.917.
    if (h < 0.0f) h += 1.0f;
    // Adding 1 to a tiny negative hue can round to exactly 1, which is red again.
    if (h >= 1.0f) h = 0.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
    // Hue 0.5 with s and v at 1 gives sector 3 and f = 0, so p = 0, q = 1 and the result is cyan
    // (0, 1, 1).
    const float sixths = Mathf::Repeat(h, 1.0f) * 6.0f;
    // FloorToInt rather than a cast, so a NaN hue cannot make the conversion undefined.
    const int sector = Mathf::FloorToInt(sixths);
    const float f = sixths - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    // The remainder folds a sector of 6 back to red; default covers sector 5.
    switch (sector % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

} // namespace engine
