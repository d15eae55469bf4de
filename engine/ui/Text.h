#pragma once
// Text: a label drawn in the element's rectangle with a TrueType font (DejaVu Sans unless another is
// set), at a size in the canvas's units, in one of four styles, aligned to one of nine points and
// wrapped between words at the rectangle's width. An optional shadow, drawn first and offset, keeps
// light text legible on any background.

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class Text : public Graphic {
    ENGINE_OBJECT(Text, Graphic, "Engine.UI.Text")
public:
    static void Bind(TypeBuilder<Text>& type);

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) {
        if (text == text_) return;
        text_ = std::move(text);
        Changed();
    }
    // The font, the default one when none was set.
    Font* GetFont() const;
    void SetFont(Ref<Font> font) { Set(font_, font); }
    int GetFontSize() const { return fontSize_; }
    // At least 1.
    void SetFontSize(int size) { Set(fontSize_, size < 1 ? 1 : size); }
    FontStyle GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style) { Set(fontStyle_, style); }
    TextAnchor GetAlignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { Set(alignment_, alignment); }
    bool GetWrap() const { return wrap_; }
    void SetWrap(bool wrap) { Set(wrap_, wrap); }
    float GetLineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { Set(lineSpacing_, spacing); }
    // The shadow is drawn where its colour is not fully transparent.
    const Color& GetShadowColor() const { return shadowColor_; }
    void SetShadowColor(const Color& color) { Set(shadowColor_, color); }
    Vector2 GetShadowOffset() const { return shadowOffset_; }
    void SetShadowOffset(const Vector2& offset) { Set(shadowOffset_, offset); }

    // Where the glyphs go in the element's rectangle at `pixelScale` screen pixels per unit.
    const TextLayoutResult& Layout(float pixelScale = 1.0f) const;
    void Draw(const GraphicContext& context) const override;
    // The unwrapped extent of the text.
    Vector2 PreferredSize() const override;

private:
    TextSettings Settings(float pixelScale) const;
    // The same in the element's rectangle known already.
    const TextLayoutResult& Layout(float pixelScale, const Rect& rect) const;

    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    float lineSpacing_ = 1.0f;
    Color shadowColor_{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 shadowOffset_{2.0f, -3.0f};

    // The last layout and what it was made from, so an unchanged label is not laid out again.
    struct Cache {
        std::string text;
        TextSettings settings;
        Rect rect;
        std::uint64_t atlas = 0;
        const Font* font = nullptr;
        TextLayoutResult result;
        bool valid = false;
    };
    mutable Cache cache_;
    // The last measure, which layouts ask for on every pass over a changed canvas.
    struct Measured {
        std::string text;
        TextSettings settings;
        Vector2 size;
        bool valid = false;
    };
    mutable Measured measured_;
};

} // namespace engine::ui
