/*
 * Checks colours in their float, byte, hex text and hue forms and the conversions between them.
 * The conversions are mostly run in both directions, exactly where the values are whole bytes and
 * within a tolerance where hue arithmetic rounds. Arithmetic on float colours may leave the range
 * 0 to 1; clamping happens on the way to bytes or text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "MathTestUtil.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace {

using namespace engine;
using mathtest::Near;

TEST(ColorTest, FromHexParsesOpaqueAndTranslucentForms) {
    struct Case {
        const char* text;
        Color expected;
    };
    // Six digits mean full alpha, eight carry their own, and letter case does not matter.
    const Case cases[] = {
        {"#FF0000", Color::red},
        {"#000000", Color::black},
        {"#ffffff", Color::white},
        {"#00Ff0080", {0.0f, 1.0f, 0.0f, 128.0f / 255.0f}},
        {"#12345600", {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0.0f}},
        {"#aBcDeF", {0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Color> color = Color::FromHex(c.text);
        ASSERT_TRUE(color.has_value());
        EXPECT_EQ(*color, c.expected);
    }
}

TEST(ColorTest, FromHexRejectsMalformedText) {
    // Besides wrong lengths and stray characters, the list has signs, blanks and 0x prefixes,
    // which the standard number parsers would accept.
    const char* const cases[] = {
        "",          "#",          "FF0000",    "#FF000",   "#FF00000",  "#FF0000FF0", "#GG0000",
        "#ff00zz",   " #FF0000",   "#FF0000 ",  "#-10000",  "#+F0000",   "0xFF0000",   "##FF0000",
        "#FF 000",   "#FF0000\n",  "#0x1234",   " FF0000",  "0FF0000",   "0FF0000FF",
    };
    for (const char* text : cases) EXPECT_FALSE(Color::FromHex(text).has_value()) << '"' << text << '"';
    // An embedded NUL must not end the text early.
    EXPECT_FALSE(Color::FromHex(std::string("#FF\0" "000", 7)).has_value());
}

TEST(ColorTest, ToHexRoundsClampsAndReadsBack) {
    EXPECT_EQ(Color::red.ToHex(), "#FF0000FF");
    EXPECT_EQ(Color::clear.ToHex(), "#00000000");
    // 0.5 * 255 = 127.5 rounds up to 80, 1.5 clamps to FF, -1 clamps to 00, and 0.2 * 255 = 51 is
    // 33.
    EXPECT_EQ(Color(0.5f, 1.5f, -1.0f, 0.2f).ToHex(), "#80FF0033");
    const Color color{0x3C / 255.0f, 0xA0 / 255.0f, 0x07 / 255.0f, 0xE1 / 255.0f};
    EXPECT_EQ(color.ToHex(), "#3CA007E1");
    EXPECT_EQ(Color::FromHex(color.ToHex()), color);
}

TEST(ColorTest, Color32ConversionRoundsToTheNearestByte) {
    // 0.498 * 255 = 126.99 gives 127, where cutting off the fraction would give 126.
    EXPECT_EQ(Color32(Color(0.5f, 0.498f, 0.502f, 1.0f)), Color32(128, 127, 128, 255));
    // NaN becomes 0; it fails every ordered comparison, so clamping has to be written with it in
    // mind.
    EXPECT_EQ(Color32(Color(-0.1f, 2.0f, NAN, 0.0f)), Color32(0, 255, 0, 0));
    // Each of the 256 byte values must survive the trip to float and back.
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        const Color32 original{byte, byte, byte, byte};
        ASSERT_EQ(Color32(Color(original)), original) << value;
    }
    const Color opaque = Color32(255, 0, 255);
    EXPECT_EQ(opaque, Color::magenta);
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f), Color32(128, 128, 128, 128));
}

TEST(ColorTest, HsvConversionsRoundTrip) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // The fifth case has a raw hue of -1/12, which must wrap to 11/12. Gray and black have no hue,
    // and black would divide by zero for saturation, so these are expected as 0.
    const Case cases[] = {
        {Color::red, 0.0f, 1.0f, 1.0f},
        {Color::green, 1.0f / 3.0f, 1.0f, 1.0f},
        {Color::blue, 2.0f / 3.0f, 1.0f, 1.0f},
        {Color::magenta, 5.0f / 6.0f, 1.0f, 1.0f},
        {{1.0f, 0.0f, 0.5f}, 11.0f / 12.0f, 1.0f, 1.0f},
        {{0.2f, 0.4f, 0.4f}, 0.5f, 0.5f, 0.4f},
        {Color::gray, 0.0f, 0.0f, 0.5f},
        {Color::black, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rgb));
        // Starts outside the valid range, so an output left unwritten is noticed.
        float h = -1.0f, s = -1.0f, v = -1.0f;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-6f);
        EXPECT_NEAR(s, c.s, 1e-6f);
        EXPECT_NEAR(v, c.v, 1e-6f);
        EXPECT_TRUE(Near(Color::HSVToRGB(c.h, c.s, c.v), c.rgb));
    }
    // Hue wraps, so 1 is red again and -1/3 is blue.
    EXPECT_TRUE(Near(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::red));
    EXPECT_TRUE(Near(Color::HSVToRGB(-1.0f / 3.0f, 1.0f, 1.0f), Color::blue));
}

TEST(ColorTest, ArithmeticIsComponentWiseIncludingAlpha) {
    const Color a{0.2f, 0.4f, 0.6f, 0.8f};
    EXPECT_TRUE(Near(a * Color(0.5f, 0.5f, 2.0f, 0.5f), {0.1f, 0.2f, 1.2f, 0.4f}));
    EXPECT_TRUE(Near(a + a - a * 0.5f, {0.3f, 0.6f, 0.9f, 1.2f}));
    EXPECT_TRUE(Near(Color::Lerp(Color::black, Color::white, 0.25f), {0.25f, 0.25f, 0.25f, 1.0f}));
    // Lerp clamps 4 to 1 and stops at white, while LerpUnclamped runs past the end to 2.
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 4.0f), Color::white);
    EXPECT_TRUE(Near(Color::LerpUnclamped(Color::clear, Color::white, 2.0f), {2.0f, 2.0f, 2.0f, 2.0f}));
    // A default colour is opaque black, not clear.
    EXPECT_EQ(Color(), Color::black);
    EXPECT_EQ(Color::grey, Color::gray);
}

} // namespace
