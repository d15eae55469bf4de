// makeicons: draws the game's icons for the home screen, the browser tab and the web app's manifest:
// the runner on the road of the first level's palette, carrying the scale with an item in each pan,
// in the colours of the game's own materials. Shapes are drawn from signed distances
// (engine/ui/ShapeDistance.h), so every size is drawn sharp rather than scaled.
//
//     build/tools/makeicons --out DIR        # icon-32.png ... icon-maskable-512.png
//
// The web build runs it under Node.js for its page (web/cmake/WebDeps.cmake).

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"
#include "engine/ui/ShapeDistance.h"
#include "game/gameplay/ColorPalette.h"
#include "game/gameplay/GameplayTypes.h"
#include "quorvel/core/registry/FrameworkTypes.h"

namespace {

using engine::Color;
namespace shape = engine::ui::shape;

// The colours an icon is painted in, read from the authored palette and materials.
struct Look {
    ColorBP palette;
    Color body, beam, pan, rim, rod, light, dark;
};

Color MaterialColor(const std::string& path) {
    const engine::Material* material = engine::Resources::Load<engine::Material>(path);
    if (!material) throw std::runtime_error("no material " + path);
    return material->GetMainColor();
}

Look LoadLook(const std::string& palettePath) {
    const ColorPalette* palette = engine::Resources::Load<ColorPalette>(palettePath);
    if (!palette) throw std::runtime_error("no colour palette " + palettePath);
    if (palette->colors.empty()) throw std::runtime_error(palettePath + ": colors is empty");
    return {palette->colors.front(),
            MaterialColor("materials/RunnerBody.asset"),
            MaterialColor("materials/scale/Beam.asset"),
            MaterialColor("materials/scale/Pan.asset"),
            MaterialColor("materials/scale/Rim.asset"),
            MaterialColor("materials/scale/Rod.asset"),
            MaterialColor("materials/items/Light.asset"),
            MaterialColor("materials/items/Dark.asset")};
}

// A square picture painted shape by shape in unit coordinates: x from left 0 to right 1, y from bottom
// 0 to top 1. Distances are given in units and turned into pixels for the soft edges.
class Picture {
public:
    explicit Picture(int size) : size_(size), pixels_(static_cast<std::size_t>(size) * size, Color::black) {}

    using Field = std::function<float(float u, float v)>;
    using Paint = std::function<Color(float u, float v)>;

    void Draw(const Field& distance, const Paint& paint, float opacity = 1.0f) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size_);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size_);
                const float cover = shape::Coverage(distance(u, v) * static_cast<float>(size_)) * opacity;
                if (cover <= 0.0f) continue;
                Color& pixel = pixels_[static_cast<std::size_t>(y) * size_ + x];
                pixel = Color::Lerp(pixel, paint(u, v), cover);
            }
    }
    void Draw(const Field& distance, const Color& colour, float opacity = 1.0f) {
        Draw(distance, [colour](float, float) { return colour; }, opacity);
    }

    // The picture with `outline` (a signed distance, none: the whole square) as its opaque part.
    engine::Image Finish(const Field& outline) const {
        engine::Image image{size_, size_, {}};
        image.pixels.reserve(pixels_.size());
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                Color pixel = pixels_[static_cast<std::size_t>(y) * size_ + x];
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size_);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size_);
                pixel.a = outline ? shape::Coverage(outline(u, v) * static_cast<float>(size_)) : 1.0f;
                image.pixels.emplace_back(pixel);
            }
        return image;
    }

private:
    int size_;
    std::vector<Color> pixels_;
};

float Ellipse(float u, float v, float cu, float cv, float ru, float rv) {
    const float du = (u - cu) / ru, dv = (v - cv) / rv;
    return (std::sqrt(du * du + dv * dv) - 1.0f) * std::min(ru, rv);
}

// Flat colour lit a little from the front left, as the game's light falls: lighter toward the left.
Picture::Paint Lit(const Color& colour, float centre, float radius) {
    return [=](float u, float) {
        const float t = std::clamp((centre - u) / radius, -1.0f, 1.0f) * 0.12f;
        return t > 0 ? Color::Lerp(colour, Color::white, t) : Color::Lerp(colour, Color::black, -t);
    };
}

// The road from the bottom edge to the horizon at `horizon`: its half width at height v.
float RoadHalfWidth(float v, float horizon) { return 0.43f + (0.035f - 0.43f) * (v / horizon); }

void PaintScene(Picture& picture, const Look& look, float scale) {
    const float horizon = 0.6f;
    const ColorBP& colours = look.palette;
    picture.Draw([](float, float) { return -1.0f; }, [&](float, float v) {
        return v < horizon ? colours.groundColor
                           : Color::Lerp(colours.BottomColor, colours.TopColor, (v - horizon) / (1.0f - horizon));
    });
    const auto road = [&](float margin) {
        return [=](float u, float v) {
            return std::max(std::abs(u - 0.5f) - RoadHalfWidth(v, horizon) * margin, v - horizon);
        };
    };
    picture.Draw(road(1.0f), colours.edgeColor);
    picture.Draw(road(0.86f), colours.roadColor);
    // Dashes down the middle, shorter and thinner toward the horizon.
    const float dashes[][2] = {{0.0f, 0.07f}, {0.42f, 0.47f}, {0.53f, 0.555f}};
    for (const auto& dash : dashes) {
        const float middle = (dash[0] + dash[1]) * 0.5f, length = dash[1] - dash[0];
        const float half = RoadHalfWidth(middle, horizon) * 0.045f;
        picture.Draw([=](float u, float v) { return shape::RoundedBox(u, v, 0.5f, middle, half, length * 0.5f, 0.0f); },
                     colours.edgeColor);
    }

    // The runner and its scale are drawn in a frame shrunk by `scale` about the middle, so that on a
    // maskable icon they stay inside what every mask shows.
    const auto field = [scale](std::function<float(float, float)> f) -> Picture::Field {
        return [=](float u, float v) { return f(0.5f + (u - 0.5f) / scale, 0.5f + (v - 0.5f) / scale) * scale; };
    };
    const auto across = [scale](float x) { return 0.5f + (x - 0.5f) * scale; };
    picture.Draw(field([](float x, float y) { return Ellipse(x, y, 0.5f, 0.15f, 0.13f, 0.035f); }), Color::black, 0.22f);
    // The scale across the shoulders, behind the body and a little tipped, with a pan at each end on a
    // short rod.
    const float tilt = 0.025f;
    const float beamY = 0.43f;
    const float ends[2] = {0.2f, 0.8f};
    for (const float end : ends) {
        const float base = beamY - (end - 0.5f) * tilt / 0.3f;
        picture.Draw(field([=](float x, float y) { return shape::Segment(x, y, end, base, end, base + 0.075f) - 0.009f; }), look.rod);
    }
    picture.Draw(field([=](float x, float y) {
                     return shape::Segment(x, y, ends[0], beamY + tilt, ends[1], beamY - tilt) - 0.017f;
                 }),
                 look.beam);
    picture.Draw(field([](float x, float y) { return shape::Segment(x, y, 0.5f, 0.24f, 0.5f, 0.4f) - 0.085f; }),
                 Lit(look.body, 0.5f, 0.12f * scale));
    picture.Draw(field([](float x, float y) { return std::hypot(x - 0.5f, y - 0.57f) - 0.07f; }), Lit(look.body, 0.5f, 0.1f * scale));

    for (int side = 0; side < 2; ++side) {
        const float end = ends[side];
        const float panY = beamY - (end - 0.5f) * tilt / 0.3f + 0.085f;
        // An item sits in each pan: a light cube on the left, a dark ball on the right.
        if (side == 0)
            picture.Draw(field([=](float x, float y) { return shape::RoundedBox(x, y, end, panY + 0.055f, 0.05f, 0.05f, 0.008f); }),
                         Lit(look.light, across(end), 0.08f * scale));
        else
            picture.Draw(field([=](float x, float y) { return std::hypot(x - end, y - (panY + 0.06f)) - 0.058f; }),
                         Lit(look.dark, across(end), 0.08f * scale));
        picture.Draw(field([=](float x, float y) { return Ellipse(x, y, end, panY - 0.004f, 0.125f, 0.03f); }), look.rim);
        picture.Draw(field([=](float x, float y) { return Ellipse(x, y, end, panY + 0.006f, 0.118f, 0.024f); }), look.pan);
    }
}

struct Icon {
    const char* name;
    int size;
    // Full-bleed icons are masked by the system (a maskable icon keeps what matters inside the middle
    // four fifths); the others carry their own rounded corners.
    bool fullBleed;
    float scale;
};

int Run(const std::string& assets, const std::string& out, const std::string& palette) {
    engine::UseAssetRoot(assets);
    engine::App app;
    app.SetEditing(true);
    Quorvel::RegisterFrameworkTypes();
    RegisterGameplayTypes();
    const Look look = LoadLook(palette);
    std::filesystem::create_directories(out);
    const Icon icons[] = {
        {"icon-32.png", 32, false, 1.1f},
        {"icon-180.png", 180, true, 1.0f},
        {"icon-192.png", 192, false, 1.0f},
        {"icon-512.png", 512, false, 1.0f},
        {"icon-maskable-512.png", 512, true, 0.8f},
    };
    for (const Icon& icon : icons) {
        Picture picture(icon.size);
        PaintScene(picture, look, icon.scale);
        const Picture::Field corners = [](float u, float v) { return shape::RoundedBox(u, v, 0.5f, 0.5f, 0.5f, 0.5f, 0.2f); };
        const std::string path = (std::filesystem::path(out) / icon.name).string();
        engine::WritePNG(path, picture.Finish(icon.fullBleed ? Picture::Field() : corners));
        fmt::print("wrote {}\n", path);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli("Draws the game's icons for the home screen, the browser and the web app's manifest.", "makeicons");
    std::string assets;
    std::string out;
    std::string palette = "data/palettes/Lagoon.asset";
    cli.add_option("--assets", assets, "the assets folder to read the colours from (default: the source tree's)");
    cli.add_option("--out", out, "the folder to write the PNG files into")->required();
    cli.add_option("--palette", palette, "the colour palette asset whose first entry paints the icons")->capture_default_str();
    CLI11_PARSE(cli, argc, argv);
    try {
        return Run(assets, out, palette);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "makeicons: %s\n", error.what());
        return 1;
    }
}
