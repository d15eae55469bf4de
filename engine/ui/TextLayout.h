#pragma once
// Text layout: where the glyphs of a string go inside a rectangle, for a font, size, style,
// alignment and wrapping. Sizes are in the element's units; `pixelScale` (screen pixels per unit)
// picks the pixel size the glyphs are rasterised at, so text is sharp at any canvas scale.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Font.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct TextSettings {
    Font* font = nullptr;
    float fontSize = 14.0f;
    FontStyle style = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Break lines between words where a line would leave the rectangle's width.
    bool wrap = true;
    // Baseline-to-baseline distance as a multiple of the font's line height.
    float lineSpacing = 1.0f;
    float pixelScale = 1.0f;
};

struct PlacedGlyph {
    Rect box;  // in the element's space
    Rect uv;   // in the font's atlas
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  // visible glyphs only, in reading order
    std::vector<float> lineWidths;
    // The extent the lines take: widest line by the lines' height.
    Vector2 size;
};

// Lays `text` (UTF-8) out in `rect`. Lines that leave the rectangle are laid out all the same (text
// overflows rather than vanishing); a word longer than the width keeps a line of its own.
void LayoutText(std::string_view text, const TextSettings& settings, const Rect& rect, TextLayoutResult& out);
// The size the text takes unwrapped: the widest line by the lines' height.
Vector2 MeasureText(std::string_view text, const TextSettings& settings);
// The code points of UTF-8 text; malformed bytes read as U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

} // namespace engine::ui
