#pragma once
// Image: pixels read back from a framebuffer, and writing them to PNG for screenshots.

#include <string>
#include <vector>

#include "engine/math/Color32.h"

namespace engine {

// Pixels read back from a framebuffer: rows from the bottom up, as GL and textures keep them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;

    // The pixel at column x, row y from the bottom; outside the image throws std::out_of_range.
    Color32 At(int x, int y) const;
};

// Writes an image to a PNG file (top row first, as PNG stores it); throws std::runtime_error naming
// the path when it cannot be written.
void WritePNG(const std::string& path, const Image& image);

} // namespace engine
