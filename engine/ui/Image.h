#pragma once
// Image: a sprite (a region of a texture) drawn in the element's rectangle, tinted by its colour.
// Simple images stretch the sprite over the rectangle (or keep its aspect, centred); sliced ones keep
// the sprite's border unstretched, so one rounded-rectangle sprite makes panels and buttons of any
// size; filled ones show only `fillAmount` of it, cut horizontally, vertically or around the centre.
// Without a sprite the rectangle is a plain colour (or the image's own material, e.g. a gradient).

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where the fill starts: left or bottom for the straight fills; for the radial fill the edge whose
// middle the sweep starts from.
enum class FillOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
    ENGINE_OBJECT(Image, Graphic, "Engine.UI.Image")
public:
    static void Bind(TypeBuilder<Image>& type);

    Sprite* GetSprite() const { return sprite_.Get(); }
    void SetSprite(Ref<Sprite> sprite) { Set(sprite_, sprite); }
    ImageType GetImageType() const { return type_; }
    void SetImageType(ImageType type) { Set(type_, type); }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { Set(fillMethod_, method); }
    FillOrigin GetFillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin origin) { Set(fillOrigin_, origin); }
    bool GetFillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { Set(fillClockwise_, clockwise); }
    float GetFillAmount() const { return fillAmount_; }
    // Held within 0..1 (NaN reads as 0).
    void SetFillAmount(float amount);
    bool GetPreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { Set(preserveAspect_, preserve); }

    void Draw(const GraphicContext& context) const override;
    // The sprite's size (one sprite pixel a unit at 100 pixels per unit).
    Vector2 PreferredSize() const override;

private:
    void DrawSliced(const GraphicContext& context, const Sprite& sprite, Color32 color) const;
    void DrawFilled(const GraphicContext& context, const Rect& uv, const Texture* texture, Color32 color) const;

    Ref<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    FillOrigin fillOrigin_ = FillOrigin::Bottom;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
};

} // namespace engine::ui
