/*
 * Draws the interface's sprites from formulas instead of image files. Each shape is a function
 * giving the signed distance to its edge; Shape samples it at every pixel centre and stores the
 * coverage as alpha on white, and Whole wraps the texture in a sprite. Pieces are combined on the
 * distances: min joins them, max keeps what they share, and the abs of a distance less half a
 * thickness makes a band. Shade alone skips the distances and writes a gradient. WriteAll saves
 * one of each as a PNG.
 */
#include "engine/ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/render/Image.h"
#include "engine/ui/ShapeDistance.h"

namespace engine::ui {
namespace {

// A square texture whose alpha is the coverage `shape` gives each pixel centre: `shape` returns the
// signed distance in pixels from the shape's edge, negative inside.
Texture* Shape(int size, const std::function<float(float x, float y)>& distance, const char* name) {
    // White even where transparent, so filtering across an edge blends alpha without darkening the
    // colour.
    Texture* texture = Texture::Create(size, size, Color32(255, 255, 255, 0));
    texture->SetName(name);
    // Keeps filtering at one side from picking up pixels of the opposite side.
    texture->SetWrapMode(TextureWrapMode::Clamp);
    texture->SetMipmaps(false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres lie at half coordinates. A distance of 0.25 gives coverage 0.25,
            // stored as alpha 64.
            const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float coverage = shape::Coverage(d);
            texture->SetPixel32(x, y, Color32(255, 255, 255, static_cast<std::uint8_t>(std::lround(coverage * 255.0f))));
        }
    return texture;
}

// A rounded box `size` pixels wide whose lower-left corner is the texture's.
float RoundedBox(float x, float y, float size, float radius) {
    const float half = size * 0.5f;
    return shape::RoundedBox(x, y, half, half, half, half, radius);
}

// The border, in pixels, is the same on all four sides; 0 leaves none. The sprite takes the
// texture's name, so that must be set beforehand.
Sprite* Whole(Texture* texture, float border = 0.0f) {
    Sprite* sprite = Sprite::Create(texture, Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())),
                                    {0.5f, 0.5f}, 100.0f, Vector4(border, border, border, border));
    sprite->SetName(texture->GetName());
    return sprite;
}

} // namespace

Sprite* UiSprites::RoundedRect(int size, int radius) {
    const float s = static_cast<float>(size), r = static_cast<float>(radius);
    return Whole(Shape(size, [=](float x, float y) { return RoundedBox(x, y, s - 2.0f, r) ; }, "RoundedRect"), r + 1.0f);
}

// Its outer edge is that of RoundedRect for the same size and radius, so the two can be laid over
// each other.
Sprite* UiSprites::RoundedFrame(int size, int radius, int thickness) {
    const float s = static_cast<float>(size), r = static_cast<float>(radius), t = static_cast<float>(thickness);
    return Whole(Shape(size,
                       [=](float x, float y) {
                           const float d = RoundedBox(x, y, s - 2.0f, r);
                           // Keeps the band from the edge to `thickness` inside it. With thickness
                           // 2, distances 0 and -2 both give 0, -1 gives -1, and -3 gives 1, which
                           // is the empty middle.
                           return std::abs(d + t * 0.5f) - t * 0.5f;
                       },
                       "RoundedFrame"),
                 r + 1.0f);
}

Sprite* UiSprites::Circle(int size) {
    // The radius stops one pixel short of the texture's side, which leaves room for the soft edge:
    // size 32 gives radius 15.
    const float c = static_cast<float>(size) * 0.5f, r = c - 1.0f;
    return Whole(Shape(size, [=](float x, float y) { return std::hypot(x - c, y - c) - r; }, "Circle"));
}

Sprite* UiSprites::Ring(int size, int thickness) {
    // Here r is the middle of the band, chosen so the outer edge matches Circle's. Size 32 and
    // thickness 4 give r = 13, a band from 11 to 15.
    const float c = static_cast<float>(size) * 0.5f, t = static_cast<float>(thickness), r = c - 1.0f - t * 0.5f;
    return Whole(Shape(size, [=](float x, float y) { return std::abs(std::hypot(x - c, y - c) - r) - t * 0.5f; }, "Ring"));
}

Sprite* UiSprites::Checkmark(int size) {
    // w is half the stroke's width: 5.76 pixels at size 64.
    const float s = static_cast<float>(size), w = s * 0.09f;
    return Whole(Shape(size,
                       [=](float x, float y) {
                           // Both strokes share the point (0.42, 0.28), the low corner of the
                           // tick; their round ends close the joint.
                           const float a = shape::Segment(x, y, s * 0.18f, s * 0.52f, s * 0.42f, s * 0.28f);
                           const float b = shape::Segment(x, y, s * 0.42f, s * 0.28f, s * 0.82f, s * 0.74f);
                           return std::min(a, b) - w;
                       },
                       "Checkmark"));
}

Sprite* UiSprites::Gear(int size) {
    const float c = static_cast<float>(size) * 0.5f;
    return Whole(Shape(size,
                       [=](float x, float y) {
                           const float dx = x - c, dy = y - c;
                           // The distance is taken along the radius, not to the nearest edge, so
                           // the steep sides of the teeth get a ramp narrower than one pixel.
                           const float r = std::hypot(dx, dy);
                           const float angle = std::atan2(dy, dx);
                           // Teeth: the rim swells in eight flat-topped bumps.
                           const float wave = std::clamp(std::cos(angle * 8.0f) * 2.2f, -1.0f, 1.0f);
                           // Swings between 0.64 and 0.92 of c: at size 64, from 20.48 to 29.44
                           // pixels. Clamping the amplified cosine is what flattens the tops and
                           // the gaps.
                           const float outer = c * (0.78f + 0.14f * wave);
                           const float body = r - outer;
                           // Positive inside the hole, so the max below cuts it out of the body.
                           const float hole = c * 0.30f - r;
                           return std::max(body, hole);
                       },
                       "Gear"));
}

Sprite* UiSprites::Coin(int size) {
    const float c = static_cast<float>(size) * 0.5f, r = c - 1.0f;
    return Whole(Shape(size,
                       [=](float x, float y) {
                           // The groove is 3 pixels wide at any size, since 1.5 is not scaled. At
                           // size 64, r is 31 and the groove runs from 21.44 to 24.44 pixels from
                           // the centre.
                           const float d = std::hypot(x - c, y - c);
                           const float disc = d - r;
                           // A thin groove inside the rim reads as the coin's edge.
                           const float groove = 1.5f - std::abs(d - r * 0.74f);
                           return std::max(disc, groove);
                       },
                       "Coin"));
}

Sprite* UiSprites::Hand(int size) {
    const float s = static_cast<float>(size);
    return Whole(Shape(size,
                       [=](float x, float y) {
                           // Finger, palm with three folded fingers, and the thumb, each a rounded piece.
                           const float finger = shape::Segment(x, y, s * 0.44f, s * 0.50f, s * 0.44f, s * 0.86f) - s * 0.075f;
                           // A rounded box written out by hand: the inner half sizes 0.14 and 0.12
                           // grow by the radius 0.08, so the palm covers 0.36 to 0.80 across and
                           // 0.14 to 0.54 up.
                           const float px = std::abs(x - s * 0.58f) - s * 0.14f, py = std::abs(y - s * 0.34f) - s * 0.12f;
                           const float palm = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f) - s * 0.08f;
                           // Three short strokes of one width, each lower than the one to its
                           // left, rising out of the palm's top edge.
                           const float knuckles = std::min({shape::Segment(x, y, s * 0.57f, s * 0.47f, s * 0.57f, s * 0.55f),
                                                            shape::Segment(x, y, s * 0.68f, s * 0.44f, s * 0.68f, s * 0.51f),
                                                            shape::Segment(x, y, s * 0.77f, s * 0.40f, s * 0.77f, s * 0.46f)}) -
                                                  s * 0.06f;
                           const float thumb = shape::Segment(x, y, s * 0.36f, s * 0.30f, s * 0.22f, s * 0.46f) - s * 0.065f;
                           // Where pieces overlap the result stays negative, so no seam shows
                           // between them.
                           return std::min({finger, palm, knuckles, thumb});
                       },
                       "Hand"));
}

Sprite* UiSprites::Arrow(int size, bool bothEnds) {
    // `head` is used for both x and y, so the barbs lie at 45 degrees. At size 64 they reach back
    // 10.24 pixels from a tip at 57.6.
    const float s = static_cast<float>(size), w = s * 0.045f, head = s * 0.16f, y0 = s * 0.5f;
    const float left = s * 0.10f, right = s * 0.90f;
    return Whole(Shape(size,
                       [=](float x, float y) {
                           const float shaft = shape::Segment(x, y, left, y0, right, y0);
                           // The right head is drawn in either case; bothEnds adds its mirror
                           // image at the left.
                           float heads = std::min(shape::Segment(x, y, right, y0, right - head, y0 + head),
                                                  shape::Segment(x, y, right, y0, right - head, y0 - head));
                           if (bothEnds)
                               heads = std::min({heads, shape::Segment(x, y, left, y0, left + head, y0 + head),
                                                 shape::Segment(x, y, left, y0, left + head, y0 - head)});
                           return std::min(shaft, heads) - w;
                       },
                       bothEnds ? "Arrow" : "ArrowRight"));
}

Sprite* UiSprites::Cross(int size) {
    // a and b are the near and far ends of both diagonals, and w is half the stroke's width.
    const float s = static_cast<float>(size), a = s * 0.24f, b = s * 0.76f, w = s * 0.08f;
    return Whole(Shape(size,
                       [=](float x, float y) {
                           return std::min(shape::Segment(x, y, a, a, b, b), shape::Segment(x, y, a, b, b, a)) - w;
                       },
                       "Cross"));
}

Sprite* UiSprites::Shade(int height) {
    Texture* texture = Texture::Create(4, height, Color32(255, 255, 255, 0));
    texture->SetName("Shade");
    texture->SetWrapMode(TextureWrapMode::Clamp);
    texture->SetMipmaps(false);
    for (int y = 0; y < height; ++y) {
        // t runs from nearly 1 at the bottom row to nearly 0 at the top, and squaring it makes the
        // fade drop faster at first. With height 4 the alphas start at 195 and end at 4. All four
        // columns are alike, so the sprite can be stretched sideways.
        const float t = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < 4; ++x)
            texture->SetPixel32(x, y, Color32(255, 255, 255, static_cast<std::uint8_t>(std::lround(t * t * 255.0f))));
    }
    return Whole(texture);
}

void UiSprites::WriteAll(const std::string& folder) {
    // Each maker is wrapped in a lambda because a plain function pointer cannot carry default
    // arguments; the sprites are saved at their default sizes.
    const std::pair<const char*, Sprite* (*)()> all[] = {
        {"rounded_rect", [] { return RoundedRect(); }}, {"rounded_frame", [] { return RoundedFrame(); }},
        {"circle", [] { return Circle(); }},            {"ring", [] { return Ring(); }},
        {"checkmark", [] { return Checkmark(); }},      {"gear", [] { return Gear(); }},
        {"coin", [] { return Coin(); }},                {"shade", [] { return Shade(); }},
        {"hand", [] { return Hand(); }},                {"arrow", [] { return Arrow(); }},
        {"cross", [] { return Cross(); }},
    };
    for (const auto& [name, make] : all) {
        const Texture& texture = *make()->GetTexture();
        engine::Image image;
        image.width = texture.Width();
        image.height = texture.Height();
        // Rows are copied in the order the texture stores them.
        image.pixels.assign(texture.Pixels().begin(), texture.Pixels().end());
        WritePNG(folder + "/" + name + ".png", image);
    }
}

} // namespace engine::ui
