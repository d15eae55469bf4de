#include "engine/render/TextureFiles.h"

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

} // namespace engine
