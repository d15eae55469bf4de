#pragma once
// Texture: a 2D image of RGBA bytes with its sampling settings, decoded from PNG or made in code.
// Plain data with no GPU state; the renderer uploads it and uploads again whenever Version() moves.
// Pixel (0, 0) is the lower-left corner, as texture coordinates (0, 0) are: rows run bottom to top.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace engine {

// How texels are blended when sampled between their centres.
enum class FilterMode { Point, Bilinear, Trilinear };
// What coordinates outside 0..1 sample.
enum class TextureWrapMode { Repeat, Clamp, Mirror };

// Thrown when bytes that should be an image cannot be decoded.
class TextureDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

static_assert(sizeof(Color32) == 4, "texture pixels are uploaded as packed RGBA bytes");

class Texture : public Asset {
    ENGINE_OBJECT(Texture, Asset, "Engine.Texture")
public:
    // Authored settings only: the pixels come from the PNG file or from code.
    static void Bind(TypeBuilder<Texture>& type);
    // An empty 0 x 0 texture.
    Texture() = default;
    // A width x height texture of transparent black; negative sizes throw std::invalid_argument.
    Texture(int width, int height);

    // A width x height texture owned by the asset store, every pixel `fill`.
    static Texture* Create(int width, int height, Color32 fill = Color32(0, 0, 0, 0));
    // Decodes PNG bytes (or any format stb_image reads) into a texture owned by the asset store and
    // named `name`; throws TextureDecodeError naming `name` and the reason when the bytes are no image.
    static Texture* DecodePNG(std::span<const std::uint8_t> bytes, std::string_view name);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Pixels row by row from the bottom row up, Width() * Height() of them: tightly packed RGBA
    // bytes, ready to upload as they are.
    std::span<const Color32> Pixels() const { return pixels_; }
    // Replaces every pixel; `pixels` must hold exactly Width() * Height() entries.
    void SetPixels(std::span<const Color32> pixels);
    // Reallocates to a new size; every pixel becomes transparent black.
    void Resize(int width, int height);

    // The pixel at column x, row y (from the bottom); outside the image throws std::out_of_range.
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 color);
    // The same, widened to or rounded from float channels.
    Color GetPixel(int x, int y) const { return GetPixel32(x, y); }
    void SetPixel(int x, int y, const Color& color) { SetPixel32(x, y, Color32(color)); }
    // Every pixel set to one colour.
    void Fill(Color32 color);

    FilterMode GetFilterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode GetWrapModeU() const { return wrapU_; }
    TextureWrapMode GetWrapModeV() const { return wrapV_; }
    // Sets both axes at once.
    void SetWrapMode(TextureWrapMode mode);
    void SetWrapModeU(TextureWrapMode mode);
    void SetWrapModeV(TextureWrapMode mode);
    // Whether the renderer builds mip levels for it; on by default.
    bool GetMipmaps() const { return mipmaps_; }
    void SetMipmaps(bool enabled);

    // Changes on every edit of the pixels or the settings, so a renderer can tell its upload is stale.
    std::uint64_t Version() const { return version_; }

private:
    std::size_t IndexOf(int x, int y) const;
    void Touch() { ++version_; }

    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapU_ = TextureWrapMode::Repeat;
    TextureWrapMode wrapV_ = TextureWrapMode::Repeat;
    bool mipmaps_ = true;
    std::uint64_t version_ = 1;
};

} // namespace engine
