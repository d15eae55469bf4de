#pragma once
// A top-down picture of a generated track, drawn in software so it needs no display or GPU: the
// road surfaces of every road builder in the scene, their edges, dashed centre lines along the
// paths, the middle pieces between segments as planks, and the start (green) and end (red) of each
// path, over a ten-metre grid (coarser by tens on a track too long or wide for it). North (+z) is up.

#include <string>

namespace engine {
class Scene;
}

namespace tools {

struct PreviewStats {
    int width = 0;
    int height = 0;
    int roads = 0;
    float metresPerPixel = 0.0f;
};

// Writes the picture of `scene` to a PNG at `path`, its longer side `size` pixels; throws
// std::runtime_error naming the path when it cannot be written or the scene holds no road.
PreviewStats WriteTrackPreview(const engine::Scene& scene, const std::string& path, int size);

} // namespace tools
