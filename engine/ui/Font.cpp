/*
 * Loads TrueType faces through stb_truetype and packs their glyphs, rasterised on demand, into a
 * 1024 x 1024 atlas per font. Load collects four faces from ReadFace, whose cache shares them
 * between fonts; FaceFor then picks one for the metric methods and for GetGlyph. GetGlyph answers
 * from glyphs_ when it can, and otherwise measures the glyph, copies its pixels to the current
 * shelf and stores the result. When no shelf has room, ClearAtlas empties texture, map and shelf
 * position together and raises the generation, so rects obtained earlier no longer match the
 * texture.
 */
#include "engine/ui/Font.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

// The implementation is Debian's libstb's (the web build compiles it in web/stb), which also serves
// the inspector's Dear ImGui with the rectangle packer it was built with.
#include <stb_truetype.h>

namespace engine::ui {
namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPadding = 1;  // blank texels around each glyph, so bilinear sampling never bleeds

// Style sits in bits 56 and up, size in bits 32 to 55 and the code point below, so the three
// cannot overlap while the size stays under 2^24. Bold (1) at 44 pixels for 'A' (65) gives
// 0x0100002C00000041.
std::uint64_t GlyphKey(char32_t codePoint, int pixelSize, FontStyle style) {
    return (static_cast<std::uint64_t>(style) << 56) | (static_cast<std::uint64_t>(pixelSize) << 32) | codePoint;
}

} // namespace

// stb's info keeps a pointer into `bytes` instead of a copy, so the bytes must stay alive and must
// not be resized once stbtt_InitFont has run.
struct Font::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Maps the em square, not ascent to descent, to the pixel size: with 2048 units per em, 32
    // pixels gives a scale of 1/64.
    float Scale(int pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize)); }
};

Font::Font() {
    // Blank texels are white with zero alpha, so filtering at a glyph's edge fades its alpha
    // without darkening its colour.
    Texture* atlas = Texture::Create(kAtlasSize, kAtlasSize, Color32(255, 255, 255, 0));
    atlas->SetName("Font Atlas");
    atlas->SetMipmaps(false);
    atlas->SetWrapMode(TextureWrapMode::Clamp);
    atlas_ = atlas;
}

std::shared_ptr<Font::Face> Font::ReadFace(const std::string& path) {
    static std::map<std::string, std::shared_ptr<Font::Face>> read;
    auto found = read.find(path);
    if (found != read.end()) return found->second;
    // C's files rather than a stream: the web build then carries no C++ locale.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error(fmt::format("Cannot read the font file {}", path));
    auto face = std::make_shared<Font::Face>();
    unsigned char chunk[16384];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        face->bytes.insert(face->bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart and has
    // to be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) throw std::runtime_error(fmt::format("Cannot read the font file {}", path));
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (face->bytes.size() < 12 || offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset))
        throw std::runtime_error(fmt::format("The font file {} is not a TrueType font", path));
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    // Stored only after every check has passed, so a file that failed is read afresh on the next
    // call.
    read.emplace(path, face);
    return face;
}

Font* Font::Load(const std::string& regular, const std::string& bold, const std::string& italic,
                 const std::string& boldItalic) {
    std::array<std::shared_ptr<Face>, 4> faces;
    faces[0] = ReadFace(regular);
    const std::string* paths[4] = {&regular, &bold, &italic, &boldItalic};
    // The order of `paths` must match FontStyle, because FaceFor uses the style's number as the
    // index.
    for (int i = 1; i < 4; ++i) faces[static_cast<std::size_t>(i)] = paths[i]->empty() ? faces[0] : ReadFace(*paths[i]);
    Font* font = Asset::Create<Font>();
    font->faces_ = faces;
    font->SetName(regular);
    return font;
}

std::string Font::DefaultFolder() { return ENGINE_FONT_DIR; }

Font* Font::Default() {
    static Ref<Font> made;
    // A Ref that no longer resolves leads to a new Font, though ReadFace still supplies the faces
    // it has already parsed.
    if (Font* font = made.Get()) return font;
    const std::string dir = DefaultFolder() + "/";
    Font* font = Load(dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf", dir + "DejaVuSans-Oblique.ttf",
                      dir + "DejaVuSans-BoldOblique.ttf");
    font->SetName("DejaVu Sans");
    made = font;
    return font;
}

const Font::Face& Font::FaceFor(FontStyle style) const {
    const auto& face = faces_[static_cast<std::size_t>(style) & 3];
    if (!face) throw std::logic_error("A font with no faces: make fonts with Font::Load");
    return *face;
}

float Font::Ascent(int pixelSize, FontStyle style) const {
    const Face& face = FaceFor(style);
    return static_cast<float>(face.ascent) * face.Scale(pixelSize);
}

float Font::Descent(int pixelSize, FontStyle style) const {
    const Face& face = FaceFor(style);
    return static_cast<float>(face.descent) * face.Scale(pixelSize);
}

float Font::LineHeight(int pixelSize, FontStyle style) const {
    const Face& face = FaceFor(style);
    // The descent is negative, so subtracting it adds to the height: 1900 - (-500) + 0 is 2400
    // units, or 37.5 pixels at a scale of 1/64.
    return static_cast<float>(face.ascent - face.descent + face.lineGap) * face.Scale(pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize, FontStyle style) const {
    const Face& face = FaceFor(style);
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(left), static_cast<int>(right))) *
           face.Scale(pixelSize);
}

namespace {
// Counts across all fonts, unlike generation_, which belongs to one font.
std::uint64_t clearedAtlases = 0;
} // namespace

std::uint64_t Font::AtlasClears() { return clearedAtlases; }

// Dropping the map destroys the Glyph objects that GetGlyph returned by reference, so callers must
// not hold those across a clear.
void Font::ClearAtlas() {
    ++clearedAtlases;
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
    if (Texture* atlas = atlas_.Get()) atlas->Fill(Color32(255, 255, 255, 0));
}

const Glyph& Font::GetGlyph(char32_t codePoint, int pixelSize, FontStyle style) {
    // Clamped before the key is built, so sizes of 0 and below share the entry for 1.
    pixelSize = std::max(1, pixelSize);
    const std::uint64_t key = GlyphKey(codePoint, pixelSize, style);
    if (auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;

    const Face& face = FaceFor(style);
    const float scale = face.Scale(pixelSize);
    const int index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(codePoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face.info, index, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // y down from the baseline, as stb gives it
    stbtt_GetGlyphBitmapBox(&face.info, index, scale, scale, &x0, &y0, &x1, &y1);
    Glyph glyph;
    glyph.advance = static_cast<float>(advance) * scale;
    const int w = x1 - x0, h = y1 - y0;
    Texture* atlas = atlas_.Get();
    // Blanks such as the space, and glyphs too large for an empty atlas, skip the packing and are
    // stored with their advance and an empty box.
    if (w > 0 && h > 0 && atlas && w + 2 * kPadding <= kAtlasSize && h + 2 * kPadding <= kAtlasSize) {
        // A 20 x 30 glyph needs 22 x 32 texels with padding; at shelfX_ 1010 it would reach 1032,
        // so a new shelf opens below the tallest glyph of this one.
        if (shelfX_ + w + 2 * kPadding > kAtlasSize) {
            shelfY_ += shelfHeight_;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h + 2 * kPadding > kAtlasSize) {
            // Full: start again; the glyphs of this frame are made anew as they are asked for.
            ClearAtlas();
            // Recurses once at most: the glyph passed the size test above, so it fits at the start
            // of the emptied atlas.
            return GetGlyph(codePoint, pixelSize, style);
        }
        std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        stbtt_MakeGlyphBitmap(&face.info, coverage.data(), w, h, w, scale, scale, index);
        // The shelf's top row is atlas row kAtlasSize - 1 - shelfY_; the bitmap's rows run downward.
        const int left = shelfX_ + kPadding;
        const int top = kAtlasSize - 1 - (shelfY_ + kPadding);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                atlas->SetPixel32(left + col, top - row,
                                  Color32(255, 255, 255, coverage[static_cast<std::size_t>(row * w + col)]));
        const float size = static_cast<float>(kAtlasSize);
        // `top` is the glyph's highest row, so its lowest is top - h + 1: on the first shelf a
        // 30-row glyph fills rows 1022 down to 993, and its uv starts at 993 / 1024.
        glyph.uv = Rect(static_cast<float>(left) / size, static_cast<float>(top - h + 1) / size,
                        static_cast<float>(w) / size, static_cast<float>(h) / size);
        // Flips stb's downward y: y0 = -20 and y1 = 5 become a box from -5 up to 20.
        glyph.box = Rect(static_cast<float>(x0), static_cast<float>(-y1), static_cast<float>(w), static_cast<float>(h));
        shelfX_ += w + 2 * kPadding;
        shelfHeight_ = std::max(shelfHeight_, h + 2 * kPadding);
    }
    // References into an unordered_map survive later insertions, so this one holds until
    // ClearAtlas.
    return glyphs_.emplace(key, glyph).first->second;
}

} // namespace engine::ui
