/*
 * Builds sprites that are known to fit their texture and turns their pixel rectangle into texture
 * coordinates. Sprites made in code and sprites loaded from files pass through the same check,
 * which throws std::invalid_argument on the first rule broken. A default-constructed sprite is
 * unchecked until its fields are loaded. The check runs only at those moments, not when the
 * texture changes later.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Fields.h"

#include <stdexcept>

#include <fmt/format.h>

namespace engine {

Sprite::Sprite(Ref<Texture> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
               const Vector4& border)
    : texture_(texture), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit), border_(border) {
    Validate();
}

// The texture is tested first because the rectangle is measured against its size. An empty
// rectangle is allowed, and so is one that touches the texture's far edges.
void Sprite::Validate() {
    const Texture* target = texture_.Get();
    const Rect& rect = rect_;
    const Vector4& border = border_;
    const float pixelsPerUnit = pixelsPerUnit_;
    if (!target) throw std::invalid_argument("a sprite needs a texture");
    // Negated comparisons so that NaN fails them too.
    if (!(rect.width >= 0 && rect.height >= 0 && rect.x >= 0 && rect.y >= 0 && rect.XMax() <= target->Width() &&
          rect.YMax() <= target->Height()))
        throw std::invalid_argument(fmt::format("sprite rect (x {}, y {}, width {}, height {}) lies outside texture "
                                                "'{}' of {} x {}",
                                                rect.x, rect.y, rect.width, rect.height, target->GetName(),
                                                target->Width(), target->Height()));
    if (!(pixelsPerUnit > 0))
        throw std::invalid_argument(fmt::format("sprite pixels per unit must be positive, not {}", pixelsPerUnit));
    // Opposite borders may meet but not overlap: in a rect 32 wide, left 16 and right 16 pass,
    // while 20 and 16 add up to 36 and throw.
    if (!(border.x >= 0 && border.y >= 0 && border.z >= 0 && border.w >= 0 && border.x + border.z <= rect.width &&
          border.y + border.w <= rect.height))
        throw std::invalid_argument(fmt::format("sprite border (left {}, bottom {}, right {}, top {}) does not fit "
                                                "its rect of {} x {}",
                                                border.x, border.y, border.z, border.w, rect.width, rect.height));
}

void Sprite::Bind(TypeBuilder<Sprite>& type) {
    // A loaded sprite passes the same checks as one made in code.
    // A sprite whose file is broken is left out where it is used, which draws a plain rectangle.
    type.BrokenFileReadsAsNone("it is drawn as a plain rectangle")
        .Field("texture", &Sprite::texture_)
        .Field("rect", &Sprite::rect_)
        .Field("pivot", &Sprite::pivot_)
        .Field("pixelsPerUnit", &Sprite::pixelsPerUnit_)
        .Field("border", &Sprite::border_)
        .AfterLoad(&Sprite::Validate);
}

Sprite* Sprite::Create(Ref<Texture> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
                       const Vector4& border) {
    return Asset::Create<Sprite>(texture, rect, pivot, pixelsPerUnit, border);
}

Sprite* Sprite::Create(Ref<Texture> texture) {
    const Texture* target = texture.Get();
    // Checked here as well as in Validate, because the size is read before the constructor runs.
    if (!target) throw std::invalid_argument("a sprite needs a texture");
    Sprite* sprite =
        Create(texture, Rect(0, 0, static_cast<float>(target->Width()), static_cast<float>(target->Height())));
    sprite->SetName(target->GetName());
    return sprite;
}

// A rect at (64, 32) of 128 x 64 in a 256 x 128 texture gives (0.25, 0.25, 0.5, 0.5). The
// zero-size test avoids dividing by zero, since an empty rect on a 0 x 0 texture passes Validate.
// The division uses the texture's present size.
Rect Sprite::UVRect() const {
    const Texture* target = texture_.Get();
    if (!target || target->Width() == 0 || target->Height() == 0) return {};
    const float w = static_cast<float>(target->Width());
    const float h = static_cast<float>(target->Height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

} // namespace engine
