/*
 * Reads single pixels with bounds checks and saves whole images as PNG, turning the row order
 * around on the way out.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>
#include <stb_image_write.h>

namespace engine {

Color32 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range(fmt::format("Image::At({}, {}) is outside the {} x {} image", x, y, width, height));
    // Widened before multiplying so that large images don't overflow int. In an image 4 wide, (1,
    // 2) is pixel 9.
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

void WritePNG(const std::string& path, const Image& image) {
    // The copy below trusts width and height, so the pixel count must match them exactly.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw std::runtime_error(fmt::format("Cannot write '{}': the image is empty or malformed", path));
    // PNG rows run top down; the image's run bottom up.
    const auto width = static_cast<std::size_t>(image.width);
    // A separate buffer, as the image is const; with 3 rows, row 0 goes to row 2.
    std::vector<Color32> flipped(image.pixels.size());
    for (int row = 0; row < image.height; ++row)
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(row * width), width,
                    flipped.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - row) * width));
    // The last argument is the row stride in bytes, four per pixel; stb returns 0 on failure.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, flipped.data(), image.width * 4))
        throw std::runtime_error(fmt::format("Cannot write the PNG file '{}'", path));
}

} // namespace engine
