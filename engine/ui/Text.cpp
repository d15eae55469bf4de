/*
 * Draws a label as one textured quad per visible glyph and remembers the layout and the measured
 * size between calls. Draw asks Layout for the glyphs, Layout gathers the fields into a
 * TextSettings and hands them to LayoutText, and PreferredSize goes through MeasureText on its
 * own. Neither cache is cleared by a setter: each keeps a copy of its inputs and compares them
 * when asked, so a new input must join that comparison.
 */
#include "engine/ui/Text.h"

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Covers every field of TextSettings. A field added there but not here would let both caches
// return results made with its old value.
bool Same(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.style == b.style && a.alignment == b.alignment &&
           a.wrap == b.wrap && a.lineSpacing == b.lineSpacing && a.pixelScale == b.pixelScale;
}

} // namespace

void Text::Bind(TypeBuilder<Text>& type) {
    RegisterEnum<FontStyle>({{"Normal", FontStyle::Normal},
                             {"Bold", FontStyle::Bold},
                             {"Italic", FontStyle::Italic},
                             {"BoldAndItalic", FontStyle::BoldAndItalic}});
    RegisterEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                              {"UpperCenter", TextAnchor::UpperCenter},
                              {"UpperRight", TextAnchor::UpperRight},
                              {"MiddleLeft", TextAnchor::MiddleLeft},
                              {"MiddleCenter", TextAnchor::MiddleCenter},
                              {"MiddleRight", TextAnchor::MiddleRight},
                              {"LowerLeft", TextAnchor::LowerLeft},
                              {"LowerCenter", TextAnchor::LowerCenter},
                              {"LowerRight", TextAnchor::LowerRight}});
    // The font property reads the stored reference, not GetFont, so a label with no font of its
    // own shows none here instead of the default one.
    type.Property("text", &Text::GetText, &Text::SetText)
        .Property("font", [](const Text& text) { return text.font_; }, &Text::SetFont)
        .Property("fontSize", &Text::GetFontSize, &Text::SetFontSize)
        .Property("fontStyle", &Text::GetFontStyle, &Text::SetFontStyle)
        .Property("alignment", &Text::GetAlignment, &Text::SetAlignment)
        .Property("wrap", &Text::GetWrap, &Text::SetWrap)
        .Property("lineSpacing", &Text::GetLineSpacing, &Text::SetLineSpacing)
        .Property("shadowColor", &Text::GetShadowColor, &Text::SetShadowColor)
        .Property("shadowOffset", &Text::GetShadowOffset, &Text::SetShadowOffset);
}

Font* Text::GetFont() const {
    if (Font* font = font_.Get()) return font;
    return Font::Default();
}

TextSettings Text::Settings(float pixelScale) const {
    TextSettings s;
    s.font = GetFont();
    s.fontSize = static_cast<float>(fontSize_);
    s.style = fontStyle_;
    s.alignment = alignment_;
    s.wrap = wrap_;
    s.lineSpacing = lineSpacing_;
    s.pixelScale = pixelScale;
    return s;
}

const TextLayoutResult& Text::Layout(float pixelScale) const {
    const RectTransform* rt = GetRectTransform();
    return Layout(pixelScale, rt ? rt->GetRect() : Rect{});
}

const TextLayoutResult& Text::Layout(float pixelScale, const Rect& rect) const {
    const TextSettings settings = Settings(pixelScale);
    // The atlas generation counts as an input because the glyphs hold uv rectangles: once the
    // atlas is emptied, the same text needs new ones.
    if (!cache_.valid || cache_.rect != rect || !Same(cache_.settings, settings) || cache_.text != text_ ||
        cache_.font != settings.font || cache_.atlas != settings.font->AtlasGeneration()) {
        // Refills the cached result in place, so a reference returned earlier shows the new layout
        // after this.
        LayoutText(text_, settings, rect, cache_.result);
        cache_.text = text_;
        cache_.settings = settings;
        cache_.rect = rect;
        cache_.font = settings.font;
        // Laying out may have emptied a full atlas; the glyphs above are from the new one.
        cache_.atlas = settings.font->AtlasGeneration();
        cache_.valid = true;
    }
    return cache_.result;
}

void Text::Draw(const GraphicContext& context) const {
    if (text_.empty()) return;
    const Color32 color = DrawColor(context);
    Color shadow = shadowColor_;
    // The shadow fades with the label: shadow alpha 0.5, label alpha 0.8 and context alpha 0.5
    // give 0.2.
    shadow.a *= color_.a * context.alpha;
    if (color.a == 0 && shadow.a <= 0.0f) return;
    const TextLayoutResult& layout = Layout(context.pixelScale, context.rect);
    // Fetched after Layout, which may change the atlas while placing glyphs.
    const Texture* atlas = GetFont()->AtlasTexture();
    // The whole shadow goes down before the first letter, so no letter's shadow falls over its
    // neighbour.
    if (shadow.a > 0.0f) {
        const Color32 shade(shadow);
        for (const PlacedGlyph& g : layout.glyphs)
            DrawQuad(context, Rect(g.box.Position() + shadowOffset_, g.box.Size()), g.uv, shade, atlas);
    }
    if (color.a == 0) return;
    for (const PlacedGlyph& g : layout.glyphs) DrawQuad(context, g.box, g.uv, color, atlas);
}

Vector2 Text::PreferredSize() const {
    const TextSettings settings = Settings(1.0f);
    // The size depends on neither the rectangle nor the atlas, so neither is compared here.
    if (!measured_.valid || !Same(measured_.settings, settings) || measured_.text != text_) {
        measured_.size = MeasureText(text_, settings);
        measured_.text = text_;
        measured_.settings = settings;
        measured_.valid = true;
    }
    return measured_.size;
}

} // namespace engine::ui
