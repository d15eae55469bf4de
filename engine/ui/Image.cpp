/*
 * Turns a sprite, or a plain rectangle, into quads or a triangle fan according to the image type.
 * Draw works out the colour, texture and texture rect, then hands over to DrawSliced or
 * DrawFilled, or fits one quad itself. Positions and texture coordinates are cut by matching
 * fractions, so a partial fill reveals the sprite instead of squeezing it. Drawing changes no
 * state of the image; the setters store values through Set, which tells the canvas when one
 * differs.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/ui/Share.h"

namespace engine::ui {
namespace {

// Used when there is no sprite or texture, so a material of the image's own still receives
// coordinates from 0 to 1 across the rectangle.
const Rect kFullUV{0.0f, 0.0f, 1.0f, 1.0f};

// A point of `rect` at fractions (u, v) of it.
Vector2 At(const Rect& rect, float u, float v) { return {rect.x + rect.width * u, rect.y + rect.height * v}; }

} // namespace

void Image::Bind(TypeBuilder<Image>& type) {
    RegisterEnum<ImageType>({{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
    RegisterEnum<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                              {"Vertical", FillMethod::Vertical},
                              {"Radial360", FillMethod::Radial360}});
    RegisterEnum<FillOrigin>({{"Bottom", FillOrigin::Bottom},
                              {"Right", FillOrigin::Right},
                              {"Top", FillOrigin::Top},
                              {"Left", FillOrigin::Left}});
    type.Property("sprite", [](const Image& image) { return image.sprite_; }, &Image::SetSprite)
        .Property("type", &Image::GetImageType, &Image::SetImageType)
        .Property("fillMethod", &Image::GetFillMethod, &Image::SetFillMethod)
        .Property("fillOrigin", &Image::GetFillOrigin, &Image::SetFillOrigin)
        .Property("fillClockwise", &Image::GetFillClockwise, &Image::SetFillClockwise)
        .Property("fillAmount", &Image::GetFillAmount, &Image::SetFillAmount)
        .Property("preserveAspect", &Image::GetPreserveAspect, &Image::SetPreserveAspect);
}

// Clamping comes before the comparison in Set, so asking for 1.5 on a full image changes nothing
// and causes no redraw.
void Image::SetFillAmount(float amount) { Set(fillAmount_, ClampShare(amount)); }

Vector2 Image::PreferredSize() const {
    const Sprite* sprite = sprite_.Get();
    if (!sprite) return {-1.0f, -1.0f};
    // A 200 x 100 sprite at 50 pixels per unit asks for 400 x 200 units.
    return sprite->GetRect().Size() * (100.0f / sprite->GetPixelsPerUnit());
}

void Image::Draw(const GraphicContext& context) const {
    const Color32 color = DrawColor(context);
    // A fully transparent image is skipped, but not one with its own material, since the vertex
    // colour alone does not tell what that material shows.
    if (color.a == 0 && !material_) return;
    const Sprite* sprite = sprite_.Get();
    const Texture* texture = sprite ? sprite->GetTexture() : nullptr;
    const Rect uv = sprite && texture ? sprite->UVRect() : kFullUV;
    // A sliced image without a texture or a border falls through to the single quad below, where
    // preserveAspect applies; real slices and fills ignore it.
    if (type_ == ImageType::Sliced && sprite && texture && sprite->GetBorder() != Vector4::zero) {
        DrawSliced(context, *sprite, color);
        return;
    }
    if (type_ == ImageType::Filled) {
        DrawFilled(context, uv, texture, color);
        return;
    }
    Rect rect = context.rect;
    if (preserveAspect_ && sprite && sprite->GetRect().height > 0.0f && rect.height > 0.0f) {
        const float aspect = sprite->GetRect().width / sprite->GetRect().height;
        // A 200 x 100 sprite has aspect 2. In a 300 x 100 rectangle it is drawn 200 wide with 50
        // free on either side; in 300 x 300 it is 150 high with 75 free above and below.
        if (rect.width / rect.height > aspect) {
            const float w = rect.height * aspect;
            rect = Rect(rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height);
        } else {
            const float h = rect.width / aspect;
            rect = Rect(rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h);
        }
    }
    DrawQuad(context, rect, uv, color, texture);
}

void Image::DrawSliced(const GraphicContext& context, const Sprite& sprite, Color32 color) const {
    const Rect& r = context.rect;
    const Vector4& border = sprite.GetBorder();  // left, bottom, right, top in sprite pixels
    // The same scale as in PreferredSize, so at its preferred size the sprite's borders and middle
    // are equally scaled.
    const float unit = 100.0f / sprite.GetPixelsPerUnit();
    float left = border.x * unit, bottom = border.y * unit, right = border.z * unit, top = border.w * unit;
    // A rectangle smaller than the borders shrinks them in proportion, so the corners never overlap.
    if (left + right > r.width && left + right > 0.0f) {
        // Borders of 30 and 30 in a width of 40 shrink by 2/3 to 20 each, which leaves the middle
        // column no width.
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0.0f) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const Rect uv = sprite.UVRect();
    const Rect& px = sprite.GetRect();
    const float xs[4] = {r.XMin(), r.XMin() + left, r.XMax() - right, r.XMax()};
    const float ys[4] = {r.YMin(), r.YMin() + bottom, r.YMax() - top, r.YMax()};
    // The texture cuts use the sprite's full border, not the shrunken one, so a small rectangle
    // squeezes its corners instead of cropping them. A border of 16 on a 64-pixel sprite cuts a
    // quarter of the way in.
    const float us[4] = {uv.XMin(), uv.XMin() + uv.width * border.x / px.width, uv.XMax() - uv.width * border.z / px.width,
                         uv.XMax()};
    const float vs[4] = {uv.YMin(), uv.YMin() + uv.height * border.y / px.height,
                         uv.YMax() - uv.height * border.w / px.height, uv.YMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Columns or rows without size are left out, such as the outer column of a sprite with
            // no left border.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            DrawQuad(context, Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                     Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]), color, sprite.GetTexture());
        }
}

void Image::DrawFilled(const GraphicContext& context, const Rect& uv, const Texture* texture, Color32 color) const {
    const Rect& r = context.rect;
    const float amount = fillAmount_;
    if (amount <= 0.0f) return;
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        const bool horizontal = fillMethod_ == FillMethod::Horizontal;
        // Origins 0 and 3 (bottom, left) fill from the low edge; the others from the high one.
        const bool fromLow = fillOrigin_ == FillOrigin::Bottom || fillOrigin_ == FillOrigin::Left;
        // An amount of 0.25 covers 0 to 0.25 from the low edge or 0.75 to 1 from the high one. The
        // origin is not checked against the method, so a vertical fill with origin Left starts at
        // the bottom.
        const float a = fromLow ? 0.0f : 1.0f - amount, b = fromLow ? amount : 1.0f;
        const Rect part = horizontal ? Rect::MinMaxRect(At(r, a, 0).x, r.YMin(), At(r, b, 0).x, r.YMax())
                                     : Rect::MinMaxRect(r.XMin(), At(r, 0, a).y, r.XMax(), At(r, 0, b).y);
        const Rect partUV = horizontal ? Rect::MinMaxRect(At(uv, a, 0).x, uv.YMin(), At(uv, b, 0).x, uv.YMax())
                                       : Rect::MinMaxRect(uv.XMin(), At(uv, 0, a).y, uv.XMax(), At(uv, 0, b).y);
        DrawQuad(context, part, partUV, color, texture);
        return;
    }
    // Radial: a fan from the centre whose rim runs along the rectangle's edge, from the middle of the
    // origin edge, clockwise or not, through `amount` of the full turn.
    constexpr float kPi = 3.14159265358979f;
    // Indexed by FillOrigin's number, so the two orders must stay in step.
    const float startAngle[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};  // bottom, right, top, left
    const float start = startAngle[static_cast<int>(fillOrigin_) & 3];
    // With y up, a negative sweep turns clockwise. Angles are taken in fractions of the rectangle,
    // so a quarter fill clockwise from the top ends at the middle of the right edge whatever the
    // proportions.
    const float sweep = (fillClockwise_ ? -2.0f : 2.0f) * kPi * amount;
    // A full turn takes 64 steps and a quarter 16, with at least 4 for small amounts. In a full
    // turn, steps 8, 24, 40 and 56 land on the corners.
    const int steps = std::max(4, static_cast<int>(std::ceil(64.0f * amount)));
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
    // Room for the centre and steps + 1 rim points.
    vertices.reserve(static_cast<std::size_t>(steps) + 2);
    const Matrix4x4& m = context.localToWorld;
    auto add = [&](float u, float v) {
        vertices.push_back({ToScreen(m, At(r, u, v).x, At(r, u, v).y), At(uv, u, v), color});
    };
    // The centre must be added first, because the triangles below refer to it as index 0.
    add(0.5f, 0.5f);
    for (int i = 0; i <= steps; ++i) {
        const float angle = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
        float dx = std::cos(angle), dy = std::sin(angle);
        // Out from the centre to the square's edge, in fractions of the rectangle.
        const float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
        add(0.5f + dx * k, 0.5f + dy * k);
        // The first rim point has no predecessor; the second completes triangle 0, 1, 2.
        if (i > 0) {
            const auto last = static_cast<std::uint32_t>(vertices.size() - 1);
            indices.insert(indices.end(), {0u, last - 1, last});
        }
    }
    context.list.AddTriangles(vertices, indices, texture, material_.Get());
}

} // namespace engine::ui
