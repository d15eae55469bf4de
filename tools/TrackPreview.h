#pragma once
// A top-down picture of a generated track, drawn in software so it needs no display or GPU: the
// road surfaces of every road builder in the scene, their edges, dashed centre lines along the
// paths, the middle pieces between segments as planks, and the start (green) and end (red) of each
// path, over a ten-metre grid (coarser by tens on a track too long or wide for it). North (+z) is up.

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Image.h"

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

// Something placed on the track, drawn over it: a dot, a ring, or a band from `at` to `to` (a ford,
// a line across the road), `size` metres across.
struct PreviewMark {
    enum class Shape { Dot, Ring, Band };
    Shape shape = Shape::Dot;
    engine::Vector3 at;
    engine::Vector3 to;
    float size = 1.0f;
    engine::Color color;
};

// The picture of `scene`, its longer side `size` pixels, with `marks` over the roads; throws
// std::runtime_error when the scene holds no road (`name` says which picture in the message).
engine::Image DrawTrackPreview(const engine::Scene& scene, const std::string& name, int size,
                               const std::vector<PreviewMark>& marks = {}, PreviewStats* stats = nullptr);
// The same written to a PNG at `path`; throws std::runtime_error naming the path when it cannot be written.
PreviewStats WriteTrackPreview(const engine::Scene& scene, const std::string& path, int size,
                               const std::vector<PreviewMark>& marks = {});

} // namespace tools
