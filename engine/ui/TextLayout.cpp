/*
 * Turns UTF-8 text into glyph rectangles and an overall size, in the element's units. LayoutText
 * decodes the text, has BreakLines split it into lines, then walks the lines from the top down,
 * placing glyphs from each line's start. Font figures come through Metrics, which asks for them in
 * whole pixel sizes and divides them back into units. MeasureText runs the same path with wrapping
 * off and keeps only the size.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Line {
    std::size_t begin = 0;  // code points [begin, end), trailing spaces left out
    std::size_t end = 0;
    float width = 0.0f;
};

// Font size 14 at scale 1.5 asks the font for 21 pixels, and an advance of 12 pixels comes back as
// 8 units. A scale that is zero, negative or NaN counts as 1, and the pixel size is at least 1.
// The font must not be null.
class Metrics {
public:
    explicit Metrics(const TextSettings& s)
        : font_(*s.font), style_(s.style), scale_(s.pixelScale > 0.0f ? s.pixelScale : 1.0f),
          pixels_(std::max(1, static_cast<int>(std::lround(s.fontSize * scale_)))) {}

    const Glyph& At(char32_t c) { return font_.GetGlyph(c, pixels_, style_); }
    float Advance(char32_t c) { return At(c).advance / scale_; }
    float Kern(char32_t a, char32_t b) const { return font_.Kerning(a, b, pixels_, style_) / scale_; }
    float Ascent() const { return font_.Ascent(pixels_, style_) / scale_; }
    float Descent() const { return font_.Descent(pixels_, style_) / scale_; }
    float LineHeight() const { return font_.LineHeight(pixels_, style_) / scale_; }
    // Rounds a length to whole screen pixels.
    float Snap(float v) const { return std::round(v * scale_) / scale_; }
    float Scale() const { return scale_; }

private:
    Font& font_;
    FontStyle style_;
    // Must stay declared before pixels_, whose initialiser reads it.
    float scale_;
    int pixels_;
};

// Width of code points [begin, end) with kerning.
float Width(Metrics& m, const std::vector<char32_t>& cps, std::size_t begin, std::size_t end) {
    float w = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
        w += m.Advance(cps[i]);
        if (i + 1 < end) w += m.Kern(cps[i], cps[i + 1]);
    }
    return w;
}

// Fills each line greedily, word by word. At least one line comes out, even for empty text, and
// LayoutText relies on that; "a\n" gives two, the second empty.
void BreakLines(Metrics& m, const std::vector<char32_t>& cps, bool wrap, float maxWidth, std::vector<Line>& lines) {
    std::size_t i = 0;
    const std::size_t n = cps.size();
    while (true) {
        Line line{i, i, 0.0f};
        while (i < n && cps[i] != U'\n') {
            // The next word and the spaces before it.
            std::size_t wordBegin = i;
            while (wordBegin < n && cps[wordBegin] == U' ') ++wordBegin;
            std::size_t wordEnd = wordBegin;
            while (wordEnd < n && cps[wordEnd] != U' ' && cps[wordEnd] != U'\n') ++wordEnd;
            // Measured again from the line's start, so kerning across the spaces is included.
            const float widthWith = Width(m, cps, line.begin, wordEnd);
            // A line's first word is taken whatever its width, which keeps the loop advancing. The
            // small tolerance lets a line exactly as wide as the rectangle survive float rounding.
            if (wrap && line.end > line.begin && widthWith > maxWidth + 0.001f) {
                i = wordBegin;  // the spaces at the break vanish
                break;
            }
            line.end = wordEnd;
            line.width = widthWith;
            i = wordEnd;
        }
        lines.push_back(line);
        if (i < n && cps[i] == U'\n') {
            ++i;
            continue;
        }
        if (i >= n) break;
    }
}

} // namespace

void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        std::size_t extra = 0;
        char32_t cp = 0;
        // The lead byte gives the count of continuation bytes and the top bits: E2 82 AC starts as
        // 2, becomes 0x82, then 0x20AC. A stray continuation byte matches no case and leaves
        // `extra` at 0.
        if ((b >> 5) == 0x6) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b >> 4) == 0xE) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b >> 3) == 0x1E) {
            extra = 3;
            cp = b & 0x07;
        }
        bool ok = extra > 0;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            // Skips only the bad lead byte, so C3 followed by "A" yields U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}

void LayoutText(std::string_view text, const TextSettings& settings, const Rect& rect, TextLayoutResult& out) {
    out.glyphs.clear();
    out.lineWidths.clear();
    out.size = Vector2::zero;
    if (!settings.font) return;
    Metrics m(settings);
    thread_local std::vector<char32_t> cps;
    thread_local std::vector<Line> lines;
    DecodeUtf8(text, cps);
    lines.clear();
    BreakLines(m, cps, settings.wrap, rect.width, lines);

    const float ascent = m.Ascent(), descent = m.Descent();
    const float step = m.LineHeight() * settings.lineSpacing;
    // Three lines with step 16, ascent 11 and descent -3 take 2 * 16 + 14 = 46.
    const float blockHeight = static_cast<float>(lines.size() - 1) * step + (ascent - descent);
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2,
    // row 1.
    const int column = static_cast<int>(settings.alignment) % 3;
    const int row = static_cast<int>(settings.alignment) / 3;
    float baseline = 0.0f;
    if (row == 0) baseline = rect.YMax() - ascent;
    else if (row == 1) baseline = rect.Center().y + blockHeight * 0.5f - ascent;
    else baseline = rect.YMin() + blockHeight - ascent;

    float widest = 0.0f;
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
        out.lineWidths.push_back(line.width);
        float x = rect.XMin();
        if (column == 1) x = rect.Center().x - line.width * 0.5f;
        else if (column == 2) x = rect.XMax() - line.width;
        // Only the line's start is rounded to a pixel; advances then add up unrounded, so errors
        // don't build up along the line.
        x = m.Snap(x);
        const float y = m.Snap(baseline);
        // Must advance exactly as Width does, or centred and right-aligned lines would miss their
        // mark.
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = m.At(cps[i]);
            if (g.box.width > 0.0f && g.box.height > 0.0f) {
                const float k = 1.0f / m.Scale();
                out.glyphs.push_back({Rect(x + g.box.x * k, y + g.box.y * k, g.box.width * k, g.box.height * k), g.uv});
            }
            x += g.advance / m.Scale();
            if (i + 1 < line.end) x += m.Kern(cps[i], cps[i + 1]);
        }
        baseline -= step;
    }
    out.size = {widest, blockHeight};
}

Vector2 MeasureText(std::string_view text, const TextSettings& settings) {
    TextSettings unwrapped = settings;
    unwrapped.wrap = false;
    // Kept from call to call, so measuring allocates nothing once it has grown.
    thread_local TextLayoutResult result;
    LayoutText(text, unwrapped, Rect{}, result);
    return result.size;
}

} // namespace engine::ui
