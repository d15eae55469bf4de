/*
 * Builds a playable level from its description: a track, the things placed along it, scenery,
 * figures about it, a preview picture and the text of the track and scene files. The constructor
 * generates the track, checks it, and then fills the lists of placements, marks and scenery that
 * the text and preview methods read later. Positions are given as a stretch, a distance along it
 * in metres and an offset sideways, positive to the right. A description that doesn't fit its
 * track ends in an exception that names the source file.
 */
#include "LevelBuild.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "TrackBuild.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/path/VertexPath.h"
#include "engine/scene/Json.h"
#include "quorvel/pathgen/RoadMeshCreator.h"

using engine::Color;
using engine::Json;
using engine::Vector3;

namespace tools {

namespace {

// Where hoppers hang their items: at the height of a runner's pans.
constexpr float kHopperHeight = 1.85f;
// How far apart the items of a pair hang.
constexpr float kPairSpacing = 0.6f;
// Throwers stand on the roadside, facing across.
constexpr float kThrowerOffset = 4.8f;
// The road's half-width, as the generators make it.
constexpr float kRoadHalfWidth = 3.0f;
// The boat's hull lies this far along and to the right of where it is placed (Boat.template).
constexpr float kHullAhead = 8.0f;
constexpr float kHullRight = 4.3f;
// The stretches of a track of several are joined by this piece.
constexpr const char* kJoint = "templates/tracks/Joint.template";

// Indexed by mass - 1, so a mass has to be 1, 2 or 3.
const Color kMassColours[3] = {Color(0.98f, 0.86f, 0.40f), Color(0.93f, 0.52f, 0.22f), Color(0.55f, 0.20f, 0.22f)};
const Color kThrowerColour(0.30f, 0.30f, 0.34f);
const Color kPullerColour(0.62f, 0.32f, 0.85f);
const Color kFordColour(0.30f, 0.58f, 0.90f);
const Color kScoreColour(0.98f, 0.80f, 0.20f);
const Color kFinishColour(0.85f, 0.22f, 0.25f);
const Color kBoatColour(0.52f, 0.34f, 0.20f);

// A number rounded to the hundredth, so that the scene reads 1.65 rather than 1.6500001.
Json Rounded(float value) { return engine::FloatJson(std::round(value * 100.0f) / 100.0f); }

// Any mass other than 1 or 2 gets the large hopper.
const char* HopperFor(int mass) {
    switch (mass) {
    case 1: return "templates/level/HopperSmall.template";
    case 2: return "templates/level/HopperMedium.template";
    default: return "templates/level/HopperLarge.template";
    }
}

// One sort of scenery with the band beside the road where Scatter may put it. `height` goes into
// the scene with each piece, while the yaw is written only if `turned` is set.
struct SceneryKind {
    const char* templatePath;
    float nearest, farthest;  // metres from the road's middle
    float radius;             // what it covers of the water
    float height;
    bool turned;
};
// Scatter picks from this table by index, so the order of the rows decides how often each kind
// comes up. The windmill's nearest and farthest are equal, which fixes its distance at 8.5 m.
constexpr SceneryKind kScenery[] = {{"templates/level/Tree.template", 5.0f, 7.5f, 1.7f, -0.8f, true},
                                    {"templates/level/Rock.template", 5.4f, 7.0f, 1.0f, -0.8f, true},
                                    {"templates/level/Windmill.template", 8.5f, 8.5f, 1.7f, -0.8f, true},
                                    {"templates/level/Buoy.template", 4.5f, 6.0f, 0.5f, -0.6f, false}};

// The road's direction seen from above, in radians: 0 along +z and a quarter turn, about 1.57,
// along +x. The slope plays no part.
float Heading(const engine::VertexPath& path, float along) {
    const Vector3 d = path.GetDirectionAtDistance(along);
    return std::atan2(d.x, d.z);
}

// Brings a difference of two headings back into -pi to pi. Going from 3.1 to -3.1 is a difference
// of -6.2, which becomes a turn of about 0.08 rather than nearly a full circle.
float Wrapped(float angle) {
    while (angle > 3.14159265f) angle -= 6.2831853f;
    while (angle < -3.14159265f) angle += 6.2831853f;
    return angle;
}

} // namespace

LevelBuild::LevelBuild(const LevelDescription& level, std::string file) : file_(std::move(file)), level_(level) {
    trackPath_ = "templates/tracks/levels/" + level.name + ".template";
    scenePath_ = "scenes/levels/" + level.name + ".scene";
    TrackSettings settings;
    settings.kind = level.track.kind;
    settings.seed = level.seed;
    settings.name = level.name + "Track";
    settings.length = level.track.length;
    settings.points = level.track.points;
    settings.xRandomness = level.track.xRandomness;
    settings.yRandomness = level.track.yRandomness;
    settings.cornerAngle = level.track.cornerAngle;
    settings.bevelRadius = level.track.bevelRadius;
    settings.thickness = 1.5f;
    // Only a track of kind "multi" is given segments and joints; the others must still yield as
    // many stretches as the description counts, or the check below throws.
    if (level.track.kind == "multi") {
        settings.segments = level.Segments();
        settings.zigZagSegments = true;
        settings.middleParts = {kJoint};
    }
    track_ = &GenerateTrack(settings);
    // These pointers lead into the road components of the generated track, so they hold only while
    // that track exists. Their order defines the segment numbers used everywhere else.
    for (const RoadMeshCreator* road : Roads(*track_)) stretches_.push_back(&road->path());
    // Segment numbers index stretches_, so a count that differs from the description would put
    // things on the wrong stretch or on none.
    if (static_cast<int>(stretches_.size()) != level.Segments())
        throw std::runtime_error(fmt::format("{}: track: {} stretches were made, not {}", file_, stretches_.size(),
                                             level.Segments()));
    // The track is checked before anything is put on it. The three steps after that need
    // stretches_ to be complete.
    CheckClearOfItself();
    Place(level);
    Scatter(level);
    Count(level);
}

void LevelBuild::CheckClearOfItself() const {
    // Two stretches of road that run close side by side let the runner step from one to the other,
    // past what lies between: every place on the road keeps clear of the rest of it, but for the road
    // just before and after it.
    struct Sample {
        // A place on the road's centre line.
        Vector3 at;
        float along;  // from the start of the whole road
        int segment;
        // The distance within its own stretch, kept for the error message, since that is how the
        // description gives positions.
        float local;
    };
    std::vector<Sample> samples;
    float before = 0.0f;
    for (std::size_t s = 0; s < stretches_.size(); ++s) {
        const engine::VertexPath& path = *stretches_[s];
        for (float along = 0.0f; along <= path.Length(); along += 2.0f)
            samples.push_back({path.GetPointAtDistance(along), before + along, static_cast<int>(s), along});
        // Adds up the lengths of the stretches already sampled, so `along` keeps growing from one
        // stretch to the next. The joints between them aren't counted.
        before += path.Length();
    }
    // Two road halves of 3 m each and 3 m of gap make 9 m between centre lines. Places less than
    // 40 m apart along the road are let off, as neighbours are bound to be close.
    constexpr float kClear = 2.0f * kRoadHalfWidth + 3.0f, kNear = 40.0f;
    for (std::size_t i = 0; i < samples.size(); ++i)
        for (std::size_t j = i + 1; j < samples.size(); ++j) {
            // Samples are stored in the order of the road, so this difference is never negative.
            if (samples[j].along - samples[i].along < kNear) continue;
            // Only the distance seen from above counts: a road that passes over itself at another
            // height is refused as well.
            const float dx = samples[i].at.x - samples[j].at.x, dz = samples[i].at.z - samples[j].at.z;
            if (dx * dx + dz * dz < kClear * kClear)
                throw std::runtime_error(fmt::format(
                    "{}: track: the road comes within {:.1f} m of itself (stretch {} at {:.0f} m and stretch {} at {:.0f} m), "
                    "so a runner could step across: another seed or other settings make another track",
                    file_, std::sqrt(dx * dx + dz * dz), samples[i].segment, samples[i].local, samples[j].segment,
                    samples[j].local));
        }
}

// The bounds-checked at() throws for a segment that doesn't exist; a negative one turns into a
// huge index and throws too.
const engine::VertexPath& LevelBuild::Stretch(int segment) const { return *stretches_.at(static_cast<std::size_t>(segment)); }

// Turns a described place into metres from the start of its stretch. A negative value counts back
// from the end: -12 on a stretch of 200 m gives 188. Whatever still falls outside the stretch
// throws, with `member` naming the entry at fault.
float LevelBuild::Along(const LevelDescription::Place& place, const std::string& member) const {
    const float length = Stretch(place.segment).Length();
    const float along = place.at < 0.0f ? length + place.at : place.at;
    if (along < 0.0f || along > length)
        throw std::runtime_error(fmt::format("{}: {}.at: {:g} m is off stretch {} of the track, which is {:.1f} m long",
                                             file_, member, place.at, place.segment, length));
    return along;
}

// The point `offset` metres to the right of the road's middle, or to the left if negative. The
// direction is flattened first, so the step sideways is level and has its full length on slopes
// too. For a road along +z, the right is +x.
Vector3 LevelBuild::PointAt(int segment, float along, float offset) const {
    const engine::VertexPath& path = Stretch(segment);
    Vector3 forward = path.GetDirectionAtDistance(along);
    forward.y = 0.0f;
    // A direction straight up or down has no flat part to normalize, so +z stands in for it.
    forward = forward.SqrMagnitude() > 1e-8f ? forward.Normalized() : Vector3::forward;
    return path.GetPointAtDistance(along) + Vector3(forward.z, 0.0f, -forward.x) * offset;
}

// Turns the description into two parallel results: placed_ for the scene file and marks_ for the
// preview. Each position passes through Along first, so a place off the track stops the build
// here.
void LevelBuild::Place(const LevelDescription& level) {
    // Marks a strip across the whole road, from 3 m left of the middle to 3 m right; `size` is how
    // wide it is drawn.
    const auto band = [&](int segment, float along, float size, const Color& colour) {
        marks_.push_back({PreviewMark::Shape::Band, PointAt(segment, along, -kRoadHalfWidth),
                          PointAt(segment, along, kRoadHalfWidth), size, colour});
    };
    for (std::size_t i = 0; i < level.items.size(); ++i) {
        const LevelDescription::Item& item = level.items[i];
        const float along = Along(item.place, fmt::format("items[{}]", i));
        // Hangs one hopper and marks it with a dot that grows with the mass: 0.95, 1.2 and 1.45
        // for masses 1, 2 and 3.
        const auto hang = [&](int mass, float offset) {
            placed_.push_back({HopperFor(mass), item.place.segment, along, offset, kHopperHeight, 0, true, false});
            marks_.push_back({PreviewMark::Shape::Dot, PointAt(item.place.segment, along, offset), {},
                              0.7f + 0.25f * static_cast<float>(mass), kMassColours[mass - 1]});
        };
        // A pair mass of 0 means a single item, which hangs exactly at its given side.
        if (item.pairMass == 0) {
            hang(item.mass, item.place.side);
        } else {
            // The first of a pair nearer the middle; a pair about the middle leans to its right.
            const float outward = item.place.side < 0.0f ? -1.0f : 1.0f;
            // A pair at side 1.0 hangs at 0.7 and 1.3, and one at -1.0 at -0.7 and -1.3. At side 0
            // the first hangs at -0.3 and the second at 0.3.
            hang(item.mass, item.place.side - outward * kPairSpacing * 0.5f);
            hang(item.pairMass, item.place.side + outward * kPairSpacing * 0.5f);
        }
    }
    for (std::size_t i = 0; i < level.throwers.size(); ++i) {
        const LevelDescription::Place& thrower = level.throwers[i];
        const float along = Along(thrower, fmt::format("throwers[{}]", i));
        // Only the sign of the described side matters, and 0 counts as right. The thrower always
        // stands 4.8 m out and is turned back towards the road: a yaw of -90 on the right, 90 on
        // the left.
        const float side = thrower.side < 0.0f ? -1.0f : 1.0f;
        placed_.push_back({"templates/level/Thrower.template", thrower.segment, along, side * kThrowerOffset, 0,
                           -side * 90.0f, false, true});
        marks_.push_back({PreviewMark::Shape::Dot, PointAt(thrower.segment, along, side * kThrowerOffset), {}, 1.8f,
                          kThrowerColour});
    }
    for (std::size_t i = 0; i < level.pullers.size(); ++i) {
        const LevelDescription::Place& puller = level.pullers[i];
        const float along = Along(puller, fmt::format("pullers[{}]", i));
        // Unlike a thrower, a puller keeps the exact side it was given. Neither its height nor its
        // yaw is written, so the template's own values apply.
        placed_.push_back({"templates/level/Puller.template", puller.segment, along, puller.side, 0, 0, false, false});
        marks_.push_back({PreviewMark::Shape::Ring, PointAt(puller.segment, along, puller.side), {}, 2.4f, kPullerColour});
    }
    for (std::size_t i = 0; i < level.fords.size(); ++i) {
        const LevelDescription::Place& ford = level.fords[i];
        const float along = Along(ford, fmt::format("fords[{}]", i));
        // A ford spans the road, so the side in its description is ignored.
        placed_.push_back({"templates/level/Water.template", ford.segment, along, 0, 0, 0, false, false});
        band(ford.segment, along, 8.0f, kFordColour);
    }
    const int last = level.Segments() - 1;
    // The score line, finish and boat all lie on the last stretch, and negative distances count
    // back from its end.
    const float score = Along({last, level.scoreLine, 0}, "scoreLine");
    const float finish = Along({last, level.finish, 0}, "finish");
    const float boat = Along({last, level.boat, 0}, "boat");
    placed_.push_back({"templates/level/ScoreLine.template", last, score, 0, 0, 0, false, false});
    placed_.push_back({"templates/level/Finish.template", last, finish, 0, 0, 0, false, false});
    placed_.push_back({"templates/level/Boat.template", last, boat, 0, 0, 0, false, false});
    band(last, score, 0.8f, kScoreColour);
    band(last, finish, 1.2f, kFinishColour);
    // The hull reaches from 4.5 m to 11.5 m past the boat's position, 4.3 m to the right. Both
    // ends stop at the end of the stretch: with the boat at 190 m on 200 m of road, the mark runs
    // from 194.5 to 200.
    marks_.push_back({PreviewMark::Shape::Band, PointAt(last, std::min(boat + kHullAhead - 3.5f, Stretch(last).Length()), kHullRight),
                      PointAt(last, std::min(boat + kHullAhead + 3.5f, Stretch(last).Length()), kHullRight), 2.6f,
                      kBoatColour});
}

// Walks both shores of every stretch and drops a random piece every few metres where `clear`
// allows it. The result depends on the order of the draws, so an added, removed or moved draw
// changes the scenery of existing levels.
void LevelBuild::Scatter(const LevelDescription& level) {
    // Where the road runs, every two metres of every stretch: scenery keeps its distance from all of it.
    std::vector<Vector3> road;
    for (const engine::VertexPath* path : stretches_)
        for (float along = 0.0f; along <= path->Length(); along += 2.0f) road.push_back(path->GetPointAtDistance(along));
    const int last = level.Segments() - 1;
    const float boat = Along({last, level.boat, 0}, "boat");
    const float finish = Along({last, level.finish, 0}, "finish");
    const float score = Along({last, level.scoreLine, 0}, "scoreLine");
    // Tells whether a piece may stand at a point. A tree with a radius of 1.7 needs 3 + 1.7 + 0.4
    // = 5.1 m to the sampled points of all stretches, so scenery beside one stretch can't end up
    // on another.
    const auto clear = [&](const Vector3& at, float radius, int segment, float along, float side) {
        for (const Vector3& point : road) {
            const float dx = point.x - at.x, dz = point.z - at.z;
            if (dx * dx + dz * dz < (kRoadHalfWidth + radius + 0.4f) * (kRoadHalfWidth + radius + 0.4f)) return false;
        }
        // Keeps 6 m free on either side of a thrower, but only on its own shore; as in Place, a
        // side of 0 counts as right.
        for (const LevelDescription::Place& thrower : level.throwers)
            if (thrower.segment == segment && (thrower.side < 0.0f) == (side < 0.0f) &&
                std::fabs(Along(thrower, "throwers") - along) < 6.0f)
                return false;
        if (segment == last) {
            // The boat lies to the right, so only that shore is kept free, from 3 m before its
            // position to 14 m past it.
            if (side > 0.0f && along > boat - 3.0f && along < boat + kHullAhead + 6.0f) return false;
            // The finish and score line are kept free on both shores.
            if (std::fabs(along - finish) < 4.0f || std::fabs(along - score) < 3.0f) return false;
        }
        return true;
    };
    // The shores' own draws, apart from the track's: the same seed scatters the same scenery.
    engine::Random::InitState(level.seed * 2654435761u + 97u);
    for (int segment = 0; segment < level.Segments(); ++segment) {
        const float length = Stretch(segment).Length();
        for (const float side : {-1.0f, 1.0f}) {
            for (float along = engine::Random::Range(3.0f, 8.0f); along < length - 3.0f;
                 along += engine::Random::Range(5.0f, 10.0f)) {
                // 0 to 3 gives a tree, 4 or 5 a rock, 6 or 7 a windmill and anything higher a
                // buoy.
                const int pick = engine::Random::Range(0, 10);
                const SceneryKind& kind = kScenery[pick < 4 ? 0 : pick < 6 ? 1 : pick < 8 ? 2 : 3];
                const float offset = engine::Random::Range(kind.nearest, kind.farthest);
                // Drawn for buoys too, although their yaw is never written, so each kind uses up
                // the same draws.
                const float yaw = std::round(engine::Random::Range(0.0f, 359.0f));
                // Rounded to a tenth of a metre before the test, so that the place tested is the
                // place written.
                const float at = std::round(along * 10.0f) / 10.0f;
                // A refused piece is skipped rather than tried elsewhere. All its draws have been
                // made by now, so moving a thrower removes or brings back single pieces without
                // shifting the rest.
                if (!clear(PointAt(segment, at, side * offset), kind.radius, segment, at, side)) continue;
                scenery_.push_back({kind.templatePath, segment, at, side * offset, kind.height, yaw, true, kind.turned});
            }
        }
    }
}

// Sums up the level: length, bends and the tightest radius from the track itself, items and their
// masses by side from the description.
void LevelBuild::Count(const LevelDescription& level) {
    figures_.stretches = static_cast<int>(stretches_.size());
    for (const engine::VertexPath* path : stretches_) {
        figures_.length += path->Length();
        // A bend: a run of road that turns faster than a 50 m circle, 20 degrees or more in all.
        constexpr float kStep = 1.0f, kWindow = 2.0f, kBendRadius = 50.0f;
        // Declared per stretch, so a bend never carries over a joint.
        float turned = 0.0f;
        bool bending = false;
        // Starts and stops 2 m inside the stretch, because the heading is read 2 m before and
        // after each place.
        for (float along = kWindow; along + kWindow <= path->Length(); along += kStep) {
            // The turn in radians per metre, the inverse of the radius. A change of 0.2 over the 4
            // m window gives 0.05, a 20 m circle, which is above the limit of 1/50 and so counts
            // as sharp.
            const float turn = Wrapped(Heading(*path, along + kWindow) - Heading(*path, along - kWindow)) / (2.0f * kWindow);
            const bool sharp = std::fabs(turn) > 1.0f / kBendRadius;
            if (sharp) {
                turned += turn * kStep;
                const float radius = 1.0f / std::fabs(turn);
                // A tightest radius of 0 means that no sharp place has been found, and it stays 0
                // on a straight road.
                figures_.tightest = figures_.tightest == 0.0f ? radius : std::min(figures_.tightest, radius);
            }
            // A bend is closed by the first place that isn't sharp, or by the last sample if the
            // road ends while turning. The sum above comes first so that this last sample is
            // included. A quarter turn on a 20 m circle adds up to about 1.57, well over the 0.35
            // that 20 degrees make.
            if (bending && (!sharp || along + kWindow + kStep > path->Length())) {
                if (std::fabs(turned) >= 20.0f * 3.14159265f / 180.0f) ++figures_.corners;
                turned = 0.0f;
            }
            bending = sharp;
        }
    }
    const auto count = [this](int mass, float side) {
        ++figures_.items;
        ++figures_.byMass[static_cast<std::size_t>(mass - 1)];
        // Sides from -0.2 to 0.2 count as the middle, index 1; left is 0 and right is 2.
        const std::size_t where = side < -0.2f ? 0 : side > 0.2f ? 2 : 1;
        ++figures_.bySide[where];
        figures_.massBySide[where] += mass;
    };
    for (const LevelDescription::Item& item : level.items) {
        count(item.mass, item.place.side);
        // Both items of a pair count under the side described for the pair, not where each one
        // hangs. A pair at side 0 is two items in the middle, though they hang at -0.3 and 0.3.
        if (item.pairMass > 0) count(item.pairMass, item.place.side);
    }
    figures_.throwers = static_cast<int>(level.throwers.size());
    figures_.pullers = static_cast<int>(level.pullers.size());
    figures_.fords = static_cast<int>(level.fords.size());
}

// Draws the generated track with the marks that Place collected; the scenery has no marks and
// isn't among them.
engine::Image LevelBuild::Preview(int size) const {
    return DrawTrackPreview(track_->GetScene(), level_.name, size, marks_);
}

// The qualified name is needed: a plain TrackText would find this method instead of the function
// in tools.
std::string LevelBuild::TrackText() { return tools::TrackText(*track_, trackPath_, true); }

// Writes the scene as JSON: the level root with its track, player, placements and scenery,
// followed by the camera, light, colours, sea and steering. Placements refer to their templates
// and carry only the values that override them.
std::string LevelBuild::SceneText() const {
    const auto placement = [](const Placed& placed) {
        Json overrides = Json::object();
        // Segment 0 and offset 0 are left out and so come from the template, while the distance is
        // always written. The paths name components[0], so the placement fields have to belong to
        // the template's first component.
        if (placed.segment != 0) overrides["components[0].fields.segment"] = placed.segment;
        overrides["components[0].fields.distance"] = Rounded(placed.at);
        if (placed.offset != 0.0f) overrides["components[0].fields.offset"] = Rounded(placed.offset);
        if (placed.withHeight) overrides["components[0].fields.height"] = Rounded(placed.height);
        if (placed.withYaw) overrides["components[0].fields.yaw"] = Rounded(placed.yaw);
        return Json{{"template", placed.templatePath}, {"overrides", overrides}};
    };
    Json children = Json::array();
    // The track goes in as a reference to the template at trackPath_, so the text from TrackText
    // has to be stored there for the scene to load.
    children.push_back(Json{{"template", trackPath_}});
    // A floor over each joint, part of the stretch after it: a runner anywhere in its band sees that
    // stretch before the one it is on ends.
    for (int segment = 1; segment < level_.Segments(); ++segment)
        children.push_back(Json::parse(fmt::format(
            R"({{"name": "JointFloor{}", "components": [{{"type": "TrackPlacement", "fields": {{"segment": {}, "distance": 0, "attach": true}}}},
                {{"type": "Engine.BoxCollider", "fields": {{"center": [0, -0.25, -0.9], "size": [6.4, 0.5, 2.2]}}}}]}})",
            segment, segment)));
    // Gives two of the player's children the ids 101 and 102. The chase camera below refers to
    // them by these numbers, so both places must change together.
    children.push_back(Json::parse(R"({"template": "templates/Player.template", "ids": {"children[1]": 101, "children[2]": 102}})"));
    for (const Placed& placed : placed_) children.push_back(placement(placed));
    for (const Placed& placed : scenery_) children.push_back(placement(placed));

    Json root = Json::object();
    root["name"] = level_.name;
    root["components"] = Json::array({Json{{"type", "FreshStart"}, {"fields", Json{{"seed", level_.seed}}}},
                                      Json{{"type", "Quorvel.Managers.Scene.LevelRoot"}}});
    root["children"] = children;

    // The sea spreads well past the road on every side.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const engine::VertexPath* path : stretches_)
        for (float along = 0.0f; along <= path->Length(); along += 5.0f) {
            const Vector3 p = path->GetPointAtDistance(along);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
    // The longer side plus 160 m, divided by ten to give the plane's scale and rounded up. A road
    // that covers 140 by 400 m gets (400 + 160) / 10 = 56, the same in both directions.
    const float span = std::ceil((std::max(maxX - minX, maxZ - minZ) + 160.0f) / 10.0f);
    const float centreX = std::round((minX + maxX) * 0.5f), centreZ = std::round((minZ + maxZ) * 0.5f);
    // Builds a flat square under the whole level. The sea and the seabed share its size and centre
    // and differ in name, height and material.
    const auto plane = [&](const char* name, float height, const char* material) {
        return Json{{"name", name},
                    {"transform", Json{{"position", Json::array({Rounded(centreX), Rounded(height), Rounded(centreZ)})},
                                       {"scale", Json::array({Rounded(span), 1, Rounded(span)})}}},
                    {"components", Json::array({Json{{"type", "Engine.PrimitiveMesh"}, {"fields", Json{{"shape", "Plane"}}}},
                                                Json{{"type", "Engine.MeshRenderer"},
                                                     {"fields", Json{{"materials", Json::array({Json{{"asset", material}}})}}}}})}};
    };
    const std::string palette = "data/palettes/" + level_.palette + ".asset";
    Json objects = Json::array();
    objects.push_back(root);
    // The camera looks at the object with id 102 and moves to the one with id 101, both set on the
    // player above.
    objects.push_back(Json::parse(
        R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 6.5, -8.5], "rotation": [28, 0, 0]},
            "components": [{"type": "Engine.Camera", "fields": {"fieldOfView": 60, "clearFlags": "Background", "backgroundMaterial": {"asset": "materials/Sky.asset"}}},
                           {"type": "DepthTexture"},
                           {"type": "Quorvel.Utility.ChaseCam", "fields": {"lookAt": {"ref": 102}, "moveTo": [{"ref": 101}], "chaseTime": 0.3, "shakeDuration": 0}}]})"));
    objects.push_back(Json::parse(R"({"name": "Sun", "transform": {"rotation": [50, 30, 0]}, "components": [{"type": "Engine.Light", "fields": {"intensity": 0.7}}]})"));
    // The doubled braces are how fmt writes a single one. The palette's path goes in twice through
    // {0}, so both components read the same asset.
    objects.push_back(Json::parse(fmt::format(
        R"({{"name": "Look", "components": [
            {{"type": "ColorController", "fields": {{"colorPalette": {{"asset": "{0}"}}, "backgroundMat": {{"asset": "materials/Sky.asset"}}, "delta": 0.01, "bgTransitionSpeed": 0.4}}}},
            {{"type": "PaletteTheme", "fields": {{"palette": {{"asset": "{0}"}}, "road": {{"asset": "materials/Road.asset"}}, "edge": {{"asset": "materials/RoadSide.asset"}},
              "ground": {{"asset": "materials/level/Ground.asset"}}, "accent": {{"asset": "materials/level/ScoreBand.asset"}}}}}}]}})",
        palette)));
    // The height matches the one given to trees, rocks and windmills in the scenery table, so the
    // two should be changed together.
    objects.push_back(plane("Sea", -0.8f, "materials/level/Ground.asset"));
    objects.push_back(plane("Seabed", -4.0f, "materials/level/Seabed.asset"));
    objects.push_back(Json::parse(R"({"name": "Steering", "components": [{"type": "SwerveInput_Path"}]})"));
    const Json document = Json{{"objects", objects}};
    return engine::DumpJson(document) + "\n";
}

} // namespace tools
