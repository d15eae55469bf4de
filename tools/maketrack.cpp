// maketrack: generates a track while a scene is edited, builds its road and saves it as a scene or a
// template that a level can place, with an optional top-down preview.
//
//   maketrack zigzag --seed 7 --out scenes/tracks/ZigZag.scene --preview docs/track-zigzag.png
//   maketrack random --x-randomness 6 --y-randomness 1 --out templates/tracks/Wavy.template
//   maketrack multi --segments 3 --middle-part templates/tracks/Bridge.template --out scenes/tracks/Long.scene
//
// --out is a path under the assets folder (--assets, else $BR_ASSETS, else as the runner finds it);
// its extension (.scene or .template) says which is written, and only a file that loads again is.
// Settings left out keep the generator's defaults; numbers out of their range are refused by flag.
// It prints what it made, warns where the settings make a road that folds over itself, and exits
// non-zero with a message on any error.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "TrackPreview.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Json.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"
#include "game/CommandLine.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/pathgen/AutoPathGenerator.h"
#include "quorvel/pathgen/AutoZigZagPathGenerator.h"
#include "quorvel/pathgen/MultiplePathGenerator.h"
#include "quorvel/pathgen/RoadMeshCreator.h"

using namespace engine;

namespace {

// The farthest a length or an offset may reach, in metres: a hundred kilometres.
constexpr double kMaxDistance = 100000;

struct Options {
    std::uint32_t seed = 1;
    std::string out;
    std::string preview;
    int previewSize = 720;
    std::string name;
    // Generator settings; unset ones keep the defaults.
    std::optional<float> length, roadWidth, xRandomness, yRandomness, cornerAngle, bevelRadius;
    std::optional<int> points, bevelResolution, segments;
    bool useY = false;
    bool zigZagSegments = false;
    std::string start, finish;
    std::vector<std::string> middleParts;
    // Road settings.
    std::optional<float> thickness;
    std::string roadMaterial = "materials/Road.asset";
    std::string undersideMaterial = "materials/RoadSide.asset";
    std::string assets;
};

void AddCommon(CLI::App& command, Options& o) {
    command.add_option("--out", o.out, "asset path of the .scene or .template to write")->required();
    command.add_option("--assets", o.assets,
                       "the assets folder (default: $BR_ASSETS, else an assets folder beside the executable or above "
                       "it, else the source tree's)");
    command.add_option("--seed", o.seed, "seed of the random draws (default 1)")
        ->check(command_line::WholeNumber(0, 4294967295));
    command.add_option("--preview", o.preview, "write a top-down PNG of the track here")
        ->check(command_line::PngPath());
    command.add_option("--preview-size", o.previewSize, "longer side of the preview in pixels (default 720)")
        ->check(command_line::WholeNumber(64, 8192));
    command.add_option("--name", o.name, "name of the track's root object (default: the file's name)");
    command.add_option("--thickness", o.thickness, "depth of the road slab, 0 to 500 (default 250)")
        ->check(command_line::Number(0, 500));
    command.add_option("--road-material", o.roadMaterial, "material asset of the road surface");
    command.add_option("--underside-material", o.undersideMaterial, "material asset of the underside and sides");
}

void AddPathSettings(CLI::App& command, Options& o) {
    command.add_option("--length", o.length, "total length of the path (default 100)")
        ->check(command_line::Number(0.1, kMaxDistance));
    command.add_option("--points", o.points, "number of points (default 5)")
        ->check(command_line::WholeNumber(1, 100000));
    command.add_option("--road-width", o.roadWidth, "half-width of the road (default 3)")
        ->check(command_line::Number(0.01, 1000));
    command.add_option("--y-randomness", o.yRandomness, "largest random height offset (default 0)")
        ->check(command_line::Number(0, kMaxDistance));
}

template <class T>
void Set(T& field, const std::optional<T>& value) {
    if (value) field = *value;
}

// What `load` makes of an asset path named by `option`; none for an empty path. A failure names both.
template <class Load>
auto LoadNamed(const std::string& path, const char* option, Load&& load) -> decltype(load(path)) {
    if (path.empty()) return nullptr;
    try {
        return load(path);
    } catch (const std::exception& error) {
        throw std::runtime_error(fmt::format("{} {}: {}", option, path, error.what()));
    }
}

SceneObject* LoadTemplate(const std::string& path, const char* option) {
    return LoadNamed(path, option, [](const std::string& p) { return Resources::LoadTemplate(p); });
}

Material* LoadMaterial(const std::string& path, const char* option) {
    return LoadNamed(path, option, [](const std::string& p) { return Resources::Load<Material>(p); });
}

// The settings both single generators share.
template <class Generator>
void ApplyPathSettings(Generator& g, const Options& o) {
    Set(g.pathLenght, o.length);
    Set(g.amountOfPoints, o.points);
    Set(g.roadWidth, o.roadWidth);
    Set(g.yRandomness, o.yRandomness);
}

std::string Point(const Vector3& p) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z); }

// Every road in the scene: its path and mesh, as the summary and the preview see them.
std::vector<RoadMeshCreator*> Roads(SceneObject& root) {
    std::vector<RoadMeshCreator*> roads;
    root.GetComponentsInChildren(roads, true);
    return roads;
}

void Summarise(const std::string& kind, const Options& o, SceneObject& root) {
    const std::vector<RoadMeshCreator*> roads = Roads(root);
    fmt::print("{} track '{}', seed {}: {} road{}\n", kind, root.GetName(), o.seed, roads.size(),
               roads.size() == 1 ? "" : "s");
    float total = 0.0f;
    for (const RoadMeshCreator* road : roads) {
        const VertexPath& path = road->path();
        const Mesh& mesh = *road->mesh;
        total += path.Length();
        fmt::print("  {}: {} anchors, {} vertices, measured length {:.2f}, from {} to {}\n",
                   road->GetSceneObject().GetName(), road->pathComponent->GetBezierPath().NumAnchors(), path.NumPoints(),
                   path.Length(), Point(path.GetPoint(0)), Point(path.GetPoint(path.NumPoints() - 1)));
        fmt::print("    road: {} vertices, {} + {} + {} indices (top, underside, sides), half-width {:g}, thickness {:g}\n",
                   mesh.VertexCount(), mesh.GetTriangles(0).size(), mesh.GetTriangles(1).size(),
                   mesh.GetTriangles(2).size(), road->roadWidth, road->thickness);
    }
    if (roads.size() > 1) fmt::print("  total measured length {:.2f}\n", total);
}

void WarnFolds(const AutoZigZagPathGenerator& g) {
    if (g.amountOfPoints < 2) return;
    const float leg = g.pathLenght / static_cast<float>(g.amountOfPoints - 1);
    if (g.cornerBewelRadius > leg * 0.5f)
        fmt::print(stderr,
                   "maketrack: warning: cornerBewelRadius {:g} is more than half a leg ({:g}): neighbouring arcs "
                   "overlap and the road folds over itself\n",
                   g.cornerBewelRadius, leg * 0.5f);
}

void ApplyRoad(const Options& o, RoadMeshCreator& road, Material* surface, Material* underside) {
    Set(road.thickness, o.thickness);
    road.roadMaterial = surface;
    road.undersideMaterial = underside;
}

// A file that would not load again is not written: the level that places it would fail instead.
void CheckLoadsAgain(const std::string& text, const std::string& out, bool asTemplate) {
    World& world = World::Current();
    Scene& scratch = world.CreateScene("maketrack check");
    try {
        const Json document = ParseJson(text, out);
        asTemplate ? BuildTemplate(document, scratch, out) : BuildScene(document, scratch, out);
    } catch (const LoadError& error) {
        world.DestroyScene(scratch);
        throw std::runtime_error(
            fmt::format("the track would not load again, so nothing is written: {}", error.what()));
    }
    world.DestroyScene(scratch);
}

int Run(const std::string& kind, Options& o) {
    UseAssetRoot(o.assets);
    const std::string out = CheckAssetPath(o.out);
    const bool asTemplate = out.size() > 9 && out.compare(out.size() - 9, 9, ".template") == 0;
    if (!asTemplate && !(out.size() > 6 && out.compare(out.size() - 6, 6, ".scene") == 0))
        throw std::runtime_error(fmt::format("--out {}: expected a path ending in .scene or .template", o.out));

    App app;
    app.SetEditing(true);
    Quorvel::RegisterFrameworkTypes();
    Material* surface = LoadMaterial(o.roadMaterial, "--road-material");
    Material* underside = LoadMaterial(o.undersideMaterial, "--underside-material");
    SceneObject* start = LoadTemplate(o.start, "--start");
    SceneObject* finish = LoadTemplate(o.finish, "--finish");
    std::vector<SceneObject*> middleParts;
    for (const std::string& part : o.middleParts) middleParts.push_back(LoadTemplate(part, "--middle-part"));

    Random::InitState(o.seed);
    SceneObject& root = *SceneObject::Create(o.name.empty() ? AssetName(out) : o.name);
    if (kind == "random") {
        auto& g = *root.AddComponent<AutoPathGenerator>();
        ApplyPathSettings(g, o);
        Set(g.xRandomness, o.xRandomness);
        ApplyRoad(o, *g.GetComponent<RoadMeshCreator>(), surface, underside);
        g.GeneratePath();
    } else if (kind == "zigzag") {
        auto& g = *root.AddComponent<AutoZigZagPathGenerator>();
        ApplyPathSettings(g, o);
        Set(g.cornerAngle, o.cornerAngle);
        Set(g.cornerBewelRadius, o.bevelRadius);
        Set(g.cornerBewelResolution, o.bevelResolution);
        g.useY = o.useY || o.yRandomness.has_value();
        g.startTemplate = start;
        g.finishTemplate = finish;
        g.useStartAndFinish = start || finish;
        if (g.useStartAndFinish && !(start && finish))
            throw std::runtime_error("--start and --finish: the zig-zag generator places both or neither");
        WarnFolds(g);
        ApplyRoad(o, *g.GetComponent<RoadMeshCreator>(), surface, underside);
        g.GeneratePath();
    } else {
        auto& g = *root.AddComponent<MultiplePathGenerator>();
        Set(g.amountOfPathsToGenerate, o.segments);
        g.useZigZagPath = o.zigZagSegments;
        for (SceneObject* part : middleParts) g.middleParts.emplace_back(part);
        g.startTemplate = start;
        g.finishTemplate = finish;
        g.GenerateMultiPath();
        for (RoadMeshCreator* road : Roads(root)) {
            ApplyRoad(o, *road, surface, underside);
            road->TriggerUpdate();
        }
    }
    app.GetWorld().RunDeferredDestruction();
    Summarise(kind, o, root);

    std::optional<tools::PreviewStats> preview;
    if (!o.preview.empty()) preview = tools::WriteTrackPreview(root.GetScene(), o.preview, o.previewSize);

    // The road mesh is rebuilt from the saved path before the level's first frame; the file keeps
    // the path, not a copy of the mesh.
    for (RoadMeshCreator* road : Roads(root)) {
        if (road->meshFilter) road->meshFilter->SetMesh(nullptr);
        if (road->meshHolder)
            if (auto* collider = road->meshHolder->GetComponent<MeshCollider>()) collider->SetMesh(nullptr);
    }
    const std::string text = asTemplate ? SaveTemplate(root) : SaveScene(root.GetScene());
    CheckLoadsAgain(text, out, asTemplate);
    WriteAssetText(out, text);
    fmt::print("wrote {} ({})\n", out, asTemplate ? "template" : "scene");
    if (preview)
        fmt::print("wrote {} ({} x {} pixels, {:.3f} units per pixel)\n", o.preview, preview->width, preview->height,
                   preview->metresPerPixel);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli("Generates a track, builds its road and saves it as a scene or template.", "maketrack");
    cli.require_subcommand(1);
    Options o;

    CLI::App& random = *cli.add_subcommand("random", "a track forward along z that wanders at random");
    AddCommon(random, o);
    AddPathSettings(random, o);
    random.add_option("--x-randomness", o.xRandomness, "largest random sideways offset (default 0)")
        ->check(command_line::Number(0, kMaxDistance));

    CLI::App& zigzag = *cli.add_subcommand("zigzag", "a staircase track with rounded corners");
    AddCommon(zigzag, o);
    AddPathSettings(zigzag, o);
    zigzag.add_option("--corner-angle", o.cornerAngle, "degrees each corner arc sweeps (default 90)")
        ->check(command_line::Number(0, 360));
    zigzag.add_option("--bevel-radius", o.bevelRadius, "radius of the corner arcs (default 5)")
        ->check(command_line::Number(0, kMaxDistance));
    zigzag.add_option("--bevel-resolution", o.bevelResolution, "steps per corner arc (default 10)")
        ->check(command_line::WholeNumber(-1, 10000));
    zigzag.add_flag("--use-y", o.useY, "let each point move up or down at random");
    zigzag.add_option("--start", o.start, "template placed at the start of the path");
    zigzag.add_option("--finish", o.finish, "template placed at the end of the path");

    CLI::App& multi = *cli.add_subcommand("multi", "segments of default tracks joined by middle pieces");
    AddCommon(multi, o);
    multi.add_option("--segments", o.segments, "number of segments (default 3)")
        ->check(command_line::WholeNumber(1, 1000));
    multi.add_option("--middle-part", o.middleParts, "a middle-piece template (repeat for several)")->required();
    multi.add_flag("--zigzag-segments", o.zigZagSegments, "segments are zig-zag tracks");
    multi.add_option("--start", o.start, "template placed at the start of the first segment");
    multi.add_option("--finish", o.finish, "template placed at the end of the last segment");

    CLI11_PARSE(cli, argc, argv);
    const std::string kind = cli.got_subcommand(&random) ? "random" : cli.got_subcommand(&zigzag) ? "zigzag" : "multi";
    try {
        return Run(kind, o);
    } catch (const std::exception& error) {
        fmt::print(stderr, "maketrack: error: {}\n", error.what());
        return 1;
    }
}
