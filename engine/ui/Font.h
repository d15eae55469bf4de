#pragma once
// Font: a TrueType family (regular, bold, italic, bold italic faces) whose glyphs are rasterised on
// first use, at the pixel size they are drawn at, into one atlas texture shared by every size and
// face. The default family is DejaVu Sans from the system's font folder.
//
// Glyph metrics are in pixels of the size asked for, y up from the baseline.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

namespace engine::ui {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct Glyph {
    Rect box;        // the glyph's pixels relative to the pen on the baseline; empty for blanks
    Rect uv;         // where they lie in the atlas
    float advance = 0.0f;
};

class Font : public Asset {
    ENGINE_OBJECT(Font, Asset, "Engine.UI.Font")
public:
    Font();

    // A family from TrueType files; a style with no file (empty path) uses the regular face. Throws
    // std::runtime_error naming the file that cannot be read or is not a TrueType font.
    static Font* Load(const std::string& regular, const std::string& bold = {}, const std::string& italic = {},
                      const std::string& boldItalic = {});
    // DejaVu Sans in its four styles, loaded once per app.
    static Font* Default();
    // The folder Default() reads from.
    static std::string DefaultFolder();

    // The glyph of a code point at a whole pixel size (at least 1), rasterised now if it is new.
    // A code point the face lacks gives the face's missing-glyph box.
    const Glyph& GetGlyph(char32_t codePoint, int pixelSize, FontStyle style);
    // Extra advance between two code points, in pixels.
    float Kerning(char32_t left, char32_t right, int pixelSize, FontStyle style) const;
    // Distance from the baseline up to the top of the tallest glyphs, and down (negative) to the
    // bottom of the lowest; the distance from one baseline to the next.
    float Ascent(int pixelSize, FontStyle style) const;
    float Descent(int pixelSize, FontStyle style) const;
    float LineHeight(int pixelSize, FontStyle style) const;

    // The atlas the glyph rects point into.
    Texture* AtlasTexture() const { return atlas_.Get(); }
    // Changes when the atlas was emptied to make room, which invalidates every glyph handed out.
    std::uint64_t AtlasGeneration() const { return generation_; }
    // How many times any font's atlas has been emptied in this run.
    static std::uint64_t AtlasClears();

private:
    struct Face;
    // Faces are read once per file for the whole run: the bytes never change and tests make many apps.
    static std::shared_ptr<Face> ReadFace(const std::string& path);
    const Face& FaceFor(FontStyle style) const;
    void ClearAtlas();

    std::array<std::shared_ptr<Face>, 4> faces_;
    Ref<Texture> atlas_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::uint64_t generation_ = 1;
    // Shelf packing: rows of glyphs filled left to right, from the top of the atlas down.
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

} // namespace engine::ui
