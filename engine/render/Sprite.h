#pragma once
// Sprite: a rectangle of a texture drawn as a unit of the UI or the scene, with a pivot and a border.
// Plain data; the renderer draws it. Rectangles are in pixels with the origin at the texture's
// lower-left corner.

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public Asset {
    ENGINE_OBJECT(Sprite, Asset, "Engine.Sprite")
public:
    static void Bind(TypeBuilder<Sprite>& type);
    Sprite() = default;
    // A sprite of `rect` in `texture`; throws std::invalid_argument when the rect leaves the texture,
    // the border does not fit inside the rect, or pixelsPerUnit is not positive.
    Sprite(Ref<Texture> texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
           const Vector4& border = Vector4::zero);

    // The same sprite owned by the asset store.
    static Sprite* Create(Ref<Texture> texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
                          float pixelsPerUnit = 100.0f, const Vector4& border = Vector4::zero);
    // A sprite covering the whole texture.
    static Sprite* Create(Ref<Texture> texture);

    // The texture, or none when it was never set or has been destroyed.
    Texture* GetTexture() const { return texture_.Get(); }
    // The region of the texture in pixels.
    const Rect& GetRect() const { return rect_; }
    // The point the sprite is placed and turned about, as a fraction of the rect: (0, 0) lower-left,
    // (0.5, 0.5) the centre.
    const Vector2& GetPivot() const { return pivot_; }
    // Pixels of the rect kept unstretched when the sprite is drawn sliced: left, bottom, right, top.
    const Vector4& GetBorder() const { return border_; }
    float GetPixelsPerUnit() const { return pixelsPerUnit_; }

    // The rect as texture coordinates (0..1 over the texture); empty when the texture is gone.
    Rect UVRect() const;
    // The drawn size in world units: the rect's size divided by pixelsPerUnit.
    Vector2 Size() const { return rect_.Size() / pixelsPerUnit_; }

private:
    void Validate();

    Ref<Texture> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

} // namespace engine
