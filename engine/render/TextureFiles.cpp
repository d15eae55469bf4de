#include "engine/render/TextureFiles.h"

#include <algorithm>
#include <memory>

#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"

namespace engine {

void RegisterTextureFiles() {
    Resources::RegisterLoader(".png", [](const std::string& path) -> std::unique_ptr<Asset> {
        const std::vector<std::uint8_t> bytes = ReadAssetBytes(path);
        Texture* decoded = nullptr;
        try {
            decoded = Texture::DecodePNG(bytes, AssetName(path));
        } catch (const TextureDecodeError& error) {
            throw LoadError(path + ": " + error.what());
        }
        // DecodePNG files its texture in the asset store; the loader hands it back to be filed once more.
        auto texture = std::make_unique<Texture>(decoded->Width(), decoded->Height());
        texture->SetName(decoded->GetName());
        texture->SetPixels(decoded->Pixels());
        Object::Destroy(decoded);
        return texture;
    });
}

Texture* ProceduralTextures::RoadStripes(const Color& base, const Color& edge, const Color& stripe, float edgeFraction,
                                         float stripeWidth, int width, int height) {
    Texture* texture = Texture::Create(width, height);
    texture->SetName("Road Stripes");
    const Color32 baseColor(base), edgeColor(edge), stripeColor(stripe);
    for (int y = 0; y < height; ++y) {
        const bool dash = y < height / 2;
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            Color32 color = baseColor;
            if (u < edgeFraction || u > 1.0f - edgeFraction)
                color = edgeColor;
            else if (dash && std::abs(u - 0.5f) < stripeWidth * 0.5f)
                color = stripeColor;
            texture->SetPixel32(x, y, color);
        }
    }
    texture->SetFilterMode(FilterMode::Point);
    return texture;
}

Texture* ProceduralTextures::Checkerboard(const Color& a, const Color& b, int cells, int cellPixels) {
    const int size = std::max(1, cells) * std::max(1, cellPixels);
    Texture* texture = Texture::Create(size, size);
    texture->SetName("Checkerboard");
    const Color32 first(a), second(b);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) texture->SetPixel32(x, y, ((x / cellPixels + y / cellPixels) % 2) ? second : first);
    texture->SetFilterMode(FilterMode::Point);
    return texture;
}

} // namespace engine
