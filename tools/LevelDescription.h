#pragma once
// A level's description: the short JSON file a level is authored as, which makelevel turns into the
// level's scene (and its track's template). It says what track the level runs on, its seed and
// palette, and what stands where along the track: item hoppers by mass and side, throwers, pullers,
// fords, the score line, the finish and the boat.
//
//     {
//       "name": "Level1", "title": "Meander", "seed": 1, "palette": "Lagoon",
//       "track": { "kind": "random", "length": 250, "points": 8, "xRandomness": 7 },
//       "items": [
//         { "at": 28, "mass": 1, "side": "right" },
//         { "at": 168, "pair": [3, 1], "side": "right" }
//       ],
//       "throwers": [ { "at": 120, "side": "left" } ],
//       "pullers": [ { "at": 114, "side": "left" } ],
//       "fords": [ { "at": 86 } ]
//     }
//
// "at" is metres along the track from its start (a negative one counts back from its end), on stretch
// "segment" of a track of several (0, the first, by default). A side is "left", "inner-left",
// "middle", "inner-right" or "right" (the lanes a level runner's pans pass through, 1.35 and 0.55
// metres either way of the middle), or a number of metres to the right of the middle. A pair hangs
// two items side by side, 0.6 m apart about the side, the first nearer the middle: one pan sweeps them
// up together. Reading refuses anything outside its bounds, naming the file and the member.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct LevelDescription {
    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    static constexpr std::size_t kMaxPlaced = 200;
    static constexpr int kMaxSegments = 8;

    std::string name;   // the scene's name: scenes/levels/<name>.scene
    std::string title;  // what the level is called in figures and the README
    std::uint32_t seed = 1;
    std::string palette;  // data/palettes/<palette>.asset

    struct Track {
        std::string kind;  // "random", "zigzag" or "multi"
        // Settings of the generators; unset ones keep the generator's defaults.
        std::optional<float> length, xRandomness, yRandomness, cornerAngle, bevelRadius;
        std::optional<int> points, segments;
    };
    Track track;

    // A place on the track.
    struct Place {
        int segment = 0;
        float at = 0;
        float side = 0;  // metres right of the middle
    };
    struct Item {
        Place place;
        int mass = 1;      // 1, 2 or 3
        int pairMass = 0;  // the outer item of a pair; 0 for a single item
    };
    std::vector<Item> items;
    std::vector<Place> throwers;  // a thrower stands at the roadside of its side and throws across
    std::vector<Place> pullers;
    std::vector<Place> fords;     // across the whole road; its side is 0
    // Where along the last stretch the score line, the finish and the boat stand.
    float scoreLine = -60;
    float finish = -12;
    float boat = -12;

    // The track's stretches: 1 unless a "multi" track says otherwise.
    int Segments() const;
};

// Reads a description's text; `file` names it in errors (engine::LoadError).
LevelDescription ReadLevelDescription(std::string_view text, std::string_view file);
// The description's text, as ReadLevelDescription reads it back.
std::string WriteLevelDescription(const LevelDescription& description);
// The offset of a named side, or none for a name that is not one.
std::optional<float> SideOffset(std::string_view name);
// The name of a side at `offset`, or the number as text.
std::string SideName(float offset);

} // namespace tools
