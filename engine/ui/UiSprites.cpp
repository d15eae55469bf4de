#include "engine/ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/render/Image.h"

namespace engine::ui {
namespace {

// A square texture whose alpha is the coverage `shape` gives each pixel centre: `shape` returns the
// signed distance in pixels from the shape's edge, negative inside.
Texture* Shape(int size, const std::function<float(float x, float y)>& distance, const char* name) {
    Texture* texture = Texture::Create(size, size, Color32(255, 255, 255, 0));
    texture->SetName(name);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    texture->SetMipmaps(false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            texture->SetPixel32(x, y, Color32(255, 255, 255, static_cast<std::uint8_t>(std::lround(coverage * 255.0f))));
        }
    return texture;
}

float RoundedBox(float x, float y, float size, float radius) {
    const float half = size * 0.5f;
    const float qx = std::abs(x - half) - (half - radius), qy = std::abs(y - half) - (half - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = px - (ax + vx * t), dy = py - (ay + vy * t);
    return std::sqrt(dx * dx + dy * dy);
}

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

Sprite* UiSprites::RoundedFrame(int size, int radius, int thickness) {
    const float s = static_cast<float>(size), r = static_cast<float>(radius), t = static_cast<float>(thickness);
    return Whole(Shape(size,
                       [=](float x, float y) {
                           const float d = RoundedBox(x, y, s - 2.0f, r);
                           return std::abs(d + t * 0.5f) - t * 0.5f;
                       },
                       "RoundedFrame"),
                 r + 1.0f);
}

Sprite* UiSprites::Circle(int size) {
    const float c = static_cast<float>(size) * 0.5f, r = c - 1.0f;
    return Whole(Shape(size, [=](float x, float y) { return std::hypot(x - c, y - c) - r; }, "Circle"));
}

Sprite* UiSprites::Ring(int size, int thickness) {
    const float c = static_cast<float>(size) * 0.5f, t = static_cast<float>(thickness), r = c - 1.0f - t * 0.5f;
    return Whole(Shape(size, [=](float x, float y) { return std::abs(std::hypot(x - c, y - c) - r) - t * 0.5f; }, "Ring"));
}

Sprite* UiSprites::Checkmark(int size) {
    const float s = static_cast<float>(size), w = s * 0.09f;
    return Whole(Shape(size,
                       [=](float x, float y) {
                           const float a = DistanceToSegment(x, y, s * 0.18f, s * 0.52f, s * 0.42f, s * 0.28f);
                           const float b = DistanceToSegment(x, y, s * 0.42f, s * 0.28f, s * 0.82f, s * 0.74f);
                           return std::min(a, b) - w;
                       },
                       "Checkmark"));
}

Sprite* UiSprites::Gear(int size) {
    const float c = static_cast<float>(size) * 0.5f;
    return Whole(Shape(size,
                       [=](float x, float y) {
                           const float dx = x - c, dy = y - c;
                           const float r = std::hypot(dx, dy);
                           const float angle = std::atan2(dy, dx);
                           // Teeth: the rim swells in eight flat-topped bumps.
                           const float wave = std::clamp(std::cos(angle * 8.0f) * 2.2f, -1.0f, 1.0f);
                           const float outer = c * (0.78f + 0.14f * wave);
                           const float body = r - outer;
                           const float hole = c * 0.30f - r;
                           return std::max(body, hole);
                       },
                       "Gear"));
}

Sprite* UiSprites::Coin(int size) {
    const float c = static_cast<float>(size) * 0.5f, r = c - 1.0f;
    return Whole(Shape(size,
                       [=](float x, float y) {
                           const float d = std::hypot(x - c, y - c);
                           const float disc = d - r;
                           // A thin groove inside the rim reads as the coin's edge.
                           const float groove = 1.5f - std::abs(d - r * 0.74f);
                           return std::max(disc, groove);
                       },
                       "Coin"));
}

Sprite* UiSprites::Shade(int height) {
    Texture* texture = Texture::Create(4, height, Color32(255, 255, 255, 0));
    texture->SetName("Shade");
    texture->SetWrapMode(TextureWrapMode::Clamp);
    texture->SetMipmaps(false);
    for (int y = 0; y < height; ++y) {
        const float t = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < 4; ++x)
            texture->SetPixel32(x, y, Color32(255, 255, 255, static_cast<std::uint8_t>(std::lround(t * t * 255.0f))));
    }
    return Whole(texture);
}

void UiSprites::WriteAll(const std::string& folder) {
    const std::pair<const char*, Sprite* (*)()> all[] = {
        {"rounded_rect", [] { return RoundedRect(); }}, {"rounded_frame", [] { return RoundedFrame(); }},
        {"circle", [] { return Circle(); }},            {"ring", [] { return Ring(); }},
        {"checkmark", [] { return Checkmark(); }},      {"gear", [] { return Gear(); }},
        {"coin", [] { return Coin(); }},                {"shade", [] { return Shade(); }},
    };
    for (const auto& [name, make] : all) {
        const Texture& texture = *make()->GetTexture();
        engine::Image image;
        image.width = texture.Width();
        image.height = texture.Height();
        image.pixels.assign(texture.Pixels().begin(), texture.Pixels().end());
        WritePNG(folder + "/" + name + ".png", image);
    }
}

} // namespace engine::ui
