#pragma once
// Generating a track while a level is authored, as maketrack and makelevel do: one of the framework's
// generators run in the editing mode with the settings given (unset ones keep the generator's
// defaults), its road built, and the result as the text of a scene or template that loads again.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}
class RoadMeshCreator;

namespace tools {

struct TrackSettings {
    std::string kind;  // "random", "zigzag" or "multi"
    std::uint32_t seed = 1;
    std::string name;  // the root object's
    std::optional<float> length, roadWidth, xRandomness, yRandomness, cornerAngle, bevelRadius, thickness;
    std::optional<int> points, bevelResolution, segments;
    bool useY = false;
    bool zigZagSegments = false;
    std::string start, finish;             // templates placed at the ends (zig-zag and multi tracks)
    std::vector<std::string> middleParts;  // multi tracks
    std::string roadMaterial = "materials/Road.asset";
    std::string undersideMaterial = "materials/RoadSide.asset";
};

// Generates the track in the running app, which must be in the editing mode, and returns its root.
// Throws std::runtime_error naming the setting (as maketrack's flag) that cannot be honoured.
engine::SceneObject& GenerateTrack(const TrackSettings& settings);
// Every road of the track under `root`, in hierarchy order: one a stretch.
std::vector<RoadMeshCreator*> Roads(engine::SceneObject& root);
// The track's text for the asset path `out` (a scene unless `asTemplate`). The road mesh is left out:
// it is rebuilt from the saved path before the level's first frame. Throws std::runtime_error when
// the text would not load again, so that nothing is written.
std::string TrackText(engine::SceneObject& root, const std::string& out, bool asTemplate);

} // namespace tools
