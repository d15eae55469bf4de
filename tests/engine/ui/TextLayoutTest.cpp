// Text layouts checked by the glyph boxes they produce.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime/App.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Lays out short strings with the default font and checks the placed glyph boxes, the line widths
// and the total size, without drawing anything. Extent and Around reduce a layout to the one box
// that encloses its glyphs, and the fixture's Settings fills in the options that the tests vary.
// Heights grow upwards, so the upper row lies near the top edge of the rectangle at y = 100. Most
// bounds carry a tolerance because glyph boxes depend on the font's own metrics.
struct Extent {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

// The extent starts inside out, so the first glyph replaces all four bounds. With no glyphs it
// stays inverted, which is why the caller checks the glyph count first.
Extent Around(const TextLayoutResult& layout) {
    Extent e;
    for (const PlacedGlyph& g : layout.glyphs) {
        e.x0 = std::min(e.x0, g.box.XMin());
        e.y0 = std::min(e.y0, g.box.YMin());
        e.x1 = std::max(e.x1, g.box.XMax());
        e.y1 = std::max(e.y1, g.box.YMax());
    }
    return e;
}

class TextLayoutTest : public testing::Test {
protected:
    TextSettings Settings(float size, TextAnchor alignment, bool wrap = true) {
        TextSettings s;
        s.font = Font::Default();
        s.fontSize = size;
        s.alignment = alignment;
        s.wrap = wrap;
        return s;
    }
    App app;
};

TEST_F(TextLayoutTest, AlignmentPlacesTheLinesAtEachOfTheNinePoints) {
    const Rect rect{0, 0, 200, 100};
    struct Case {
        TextAnchor alignment;
        int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0}, {TextAnchor::UpperRight, 2, 0},
                          {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
                          {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2},  {TextAnchor::LowerRight, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        TextLayoutResult layout;
        // Three equal capitals without descenders give a box whose middle can stand for the middle
        // of the line.
        LayoutText("HHH", Settings(20, c.alignment), rect, layout);
        ASSERT_EQ(layout.glyphs.size(), 3u);
        const Extent e = Around(layout);
        // Capitals have about a glyph-pixel of side bearing; their tops sit below the ascent.
        if (c.column == 0) {
            EXPECT_NEAR(e.x0, 0, 3);
        }
        if (c.column == 1) {
            EXPECT_NEAR((e.x0 + e.x1) / 2, 100, 2);
        }
        if (c.column == 2) {
            EXPECT_NEAR(e.x1, 200, 3);
        }
        if (c.row == 0) {
            EXPECT_LE(e.y1, 100);
            // A loose lower bound: the letters must be near the top edge, though not touching it.
            EXPECT_GT(e.y1, 92);
        }
        if (c.row == 1) {
            EXPECT_NEAR((e.y0 + e.y1) / 2, 50, 3);
        }
        if (c.row == 2) {
            EXPECT_GE(e.y0, 0);
            EXPECT_LT(e.y0, 7);  // the baseline sits above the descent
        }
    }
}

TEST_F(TextLayoutTest, WrappingBreaksBetweenWordsAtTheWidth) {
    const Rect rect{0, 0, 180, 300};
    struct Case {
        const char* text;
        bool wrap;
        std::size_t lines;
    };
    // The rectangle is 180 wide. An explicit newline breaks the line even with wrapping off, and
    // without wrapping the four words stay on one line however wide it gets.
    const Case cases[] = {
        {"one two three four", true, 3},
        {"one two three four", false, 1},
        {"one\ntwo", false, 2},
        {"unbreakablewordthatiswide short", true, 2},  // the long word keeps a line of its own
        {"", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayoutResult layout;
        LayoutText(c.text, Settings(40, TextAnchor::UpperLeft, c.wrap), rect, layout);
        EXPECT_EQ(layout.lineWidths.size(), c.lines);
        // The long word is wider than the rectangle and cannot be broken, so its case is left out
        // of the width check.
        if (c.wrap && c.lines > 1 && std::string(c.text).find("unbreakable") == std::string::npos) {
            for (float w : layout.lineWidths) EXPECT_LE(w, 180.0f);
        }
        // Every line is a line-height lower than the one before.
        const float step = Font::Default()->LineHeight(40, FontStyle::Normal);
        // The height runs from the first line's ascent to the last line's descent. Three lines
        // give two steps plus one ascent less one descent; the descent is subtracted because it
        // counts as negative below the baseline.
        EXPECT_NEAR(layout.size.y, static_cast<float>(c.lines - 1) * step +
                                       Font::Default()->Ascent(40, FontStyle::Normal) -
                                       Font::Default()->Descent(40, FontStyle::Normal),
                    0.01f);
    }
}

TEST_F(TextLayoutTest, GlyphsScaleWithTheFontSizeAndTheStyleChangesTheFace) {
    const Rect rect{0, 0, 1000, 1000};
    TextLayoutResult small, large, bold;
    LayoutText("H", Settings(20, TextAnchor::LowerLeft), rect, small);
    LayoutText("H", Settings(40, TextAnchor::LowerLeft), rect, large);
    TextSettings boldSettings = Settings(40, TextAnchor::LowerLeft);
    boldSettings.style = FontStyle::Bold;
    LayoutText("H", boldSettings, rect, bold);
    ASSERT_EQ(small.glyphs.size(), 1u);
    // Twice the font size gives about twice the height; the slack allows for boxes that do not
    // scale exactly.
    EXPECT_NEAR(large.glyphs[0].box.height / small.glyphs[0].box.height, 2.0f, 0.15f);
    EXPECT_GT(bold.glyphs[0].box.width, large.glyphs[0].box.width);
    // At twice the pixel scale the same text is rasterised at twice the pixels and stays the same size.
    TextSettings sharp = Settings(20, TextAnchor::LowerLeft);
    sharp.pixelScale = 2.0f;
    TextLayoutResult hiDpi;
    LayoutText("H", sharp, rect, hiDpi);
    EXPECT_NEAR(hiDpi.glyphs[0].box.height, small.glyphs[0].box.height, 1.0f);
    // The glyph takes up twice the height in the font texture, while its box on screen keeps its
    // size.
    EXPECT_NEAR(hiDpi.glyphs[0].uv.height, 2 * small.glyphs[0].uv.height, 2.0f / 1024);
}

TEST_F(TextLayoutTest, Utf8DecodesAndMalformedBytesBecomeReplacements) {
    std::vector<char32_t> cps;
    // One, two and three byte sequences: A, then C3 A9 for U+00E9, then E2 82 AC for U+20AC.
    DecodeUtf8("A\xC3\xA9\xE2\x82\xAC", cps);
    EXPECT_EQ(cps, (std::vector<char32_t>{U'A', 0xE9, 0x20AC}));
    // C3 announces a second byte, but the bracket is not a continuation byte, so only C3 is
    // replaced and the bracket survives. FF cannot occur in UTF-8 at all. The vector is reused, so
    // each call must replace its contents.
    DecodeUtf8("\xC3(\xFF", cps);
    EXPECT_EQ(cps, (std::vector<char32_t>{0xFFFD, U'(', 0xFFFD}));
}

} // namespace
