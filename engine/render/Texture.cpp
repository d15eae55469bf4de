/*
 * Holds an image in memory as a row-by-row array of 32-bit colours, together with the settings for
 * how it is sampled. Pixels come from a fill, from decoded image bytes or from the setters, and
 * the array's length is kept equal to width times height. Row 0 is the bottom of the image.
 * Setters call Touch once their change is made, for pixels and sampling settings alike.
 */
#include "engine/render/Texture.h"

#include "engine/core/Fields.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include <fmt/format.h>

namespace engine {
namespace {

// Negative sizes are refused before the cast, which would turn them into huge counts. Both factors
// are widened before multiplying, as 65536 x 65536 already overflows an int.
std::size_t PixelCount(int width, int height) {
    if (width < 0 || height < 0)
        throw std::invalid_argument(fmt::format("texture size {} x {} is negative", width, height));
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

} // namespace

Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(PixelCount(width, height), Color32(0, 0, 0, 0)) {}

Texture* Texture::Create(int width, int height, Color32 fill) {
    Texture* texture = Asset::Create<Texture>(width, height);
    std::fill(texture->pixels_.begin(), texture->pixels_.end(), fill);
    return texture;
}

// Never checks that the bytes are PNG; whatever stb_image can read is accepted. Failures are
// reported as TextureDecodeError with the given name in front.
Texture* Texture::DecodePNG(std::span<const std::uint8_t> bytes, std::string_view name) {
    // stb_image takes the length as an int, so a larger size would be cut short by the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw TextureDecodeError(fmt::format("{}: image of {} bytes is too large to decode", name, bytes.size()));
    int width = 0, height = 0, channels = 0;
    // stb_image's one-time global flip switch is left alone; rows are turned over below instead.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4),
        stbi_image_free);
    if (!data) {
        const char* reason = stbi_failure_reason();
        throw TextureDecodeError(fmt::format("{}: not a readable image ({})", name, reason ? reason : "unknown"));
    }
    // Owned by a unique_ptr until Adopt takes it, so an exception on the way frees it.
    auto texture = std::make_unique<Texture>(width, height);
    texture->SetName(std::string(name));
    // Four bytes per pixel whatever the file holds, because the load call asks for 4 channels;
    // `channels` only receives the file's own count.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // stb_image delivers the top row first, so rows are copied in reverse: with height 3, row 0
    // takes source row 2.
    for (int row = 0; row < height; ++row) {
        const stbi_uc* source = data.get() + static_cast<std::size_t>(height - 1 - row) * rowBytes;
        Color32* target = texture->pixels_.data() + static_cast<std::size_t>(row) * width;
        for (int x = 0; x < width; ++x, source += 4) target[x] = Color32(source[0], source[1], source[2], source[3]);
    }
    return static_cast<Texture*>(Asset::Adopt(std::move(texture)));
}

// The count must match exactly; a new size needs Resize first. For many pixels this calls Touch
// once, where SetPixel32 does so for each.
void Texture::SetPixels(std::span<const Color32> pixels) {
    if (pixels.size() != pixels_.size())
        throw std::invalid_argument(fmt::format("texture '{}' is {} x {} = {} pixels, {} given", GetName(), width_,
                                                height_, pixels_.size(), pixels.size()));
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    Touch();
}

// Discards the old image and leaves every pixel transparent black. The array is replaced before
// the size is stored, so a refused size leaves the texture as it was.
void Texture::Resize(int width, int height) {
    pixels_.assign(PixelCount(width, height), Color32(0, 0, 0, 0));
    width_ = width;
    height_ = height;
    Touch();
}

// In a texture 4 wide, pixel (2, 1) is at index 1 * 4 + 2 = 6. The bounds check matters for x too:
// an x of 4 would otherwise land silently in the next row.
std::size_t Texture::IndexOf(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range(
            fmt::format("pixel ({}, {}) lies outside texture '{}' of {} x {}", x, y, GetName(), width_, height_));
    return static_cast<std::size_t>(y) * width_ + x;
}

Color32 Texture::GetPixel32(int x, int y) const { return pixels_[IndexOf(x, y)]; }

void Texture::SetPixel32(int x, int y, Color32 color) {
    pixels_[IndexOf(x, y)] = color;
    Touch();
}

void Texture::Fill(Color32 color) {
    std::fill(pixels_.begin(), pixels_.end(), color);
    Touch();
}

void Texture::SetFilterMode(FilterMode mode) {
    filterMode_ = mode;
    Touch();
}

void Texture::SetWrapMode(TextureWrapMode mode) {
    wrapU_ = wrapV_ = mode;
    Touch();
}

void Texture::SetWrapModeU(TextureWrapMode mode) {
    wrapU_ = mode;
    Touch();
}

void Texture::SetWrapModeV(TextureWrapMode mode) {
    wrapV_ = mode;
    Touch();
}

void Texture::SetMipmaps(bool enabled) {
    mipmaps_ = enabled;
    Touch();
}

// Only the sampling settings are bound as fields; size and pixels are not among them.
void Texture::Bind(TypeBuilder<Texture>& type) {
    RegisterEnum<FilterMode>(
        {{"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}, {"Trilinear", FilterMode::Trilinear}});
    RegisterEnum<TextureWrapMode>(
        {{"Repeat", TextureWrapMode::Repeat}, {"Clamp", TextureWrapMode::Clamp}, {"Mirror", TextureWrapMode::Mirror}});
    type.Field("filterMode", &Texture::filterMode_)
        .Field("wrapU", &Texture::wrapU_)
        .Field("wrapV", &Texture::wrapV_)
        .Field("mipmaps", &Texture::mipmaps_);
}

} // namespace engine
