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

#include "TrackBuild.h"
#include "TrackPreview.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "game/CommandLine.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/pathgen/AutoZigZagPathGenerator.h"
#include "quorvel/pathgen/RoadMeshCreator.h"

using namespace engine;

namespace {

// The farthest a length or an offset may reach, in metres: a hundred kilometres.
constexpr double kMaxDistance = 100000;

// Adds the tool's own settings to those of the generator, so that one object is bound to the flags
// and then passed whole to tools::GenerateTrack. A flag that isn't given leaves its member at the
// value it was initialised with.
struct Options : tools::TrackSettings {
    std::string out;
    std::string preview;
    int previewSize = 720;
    std::string assets;
};

// Binds the flags shared by all three subcommands. CLI11 keeps references to the members of `o`
// and writes them during the parse, so `o` has to outlive the command.
void AddCommon(CLI::App& command, Options& o) {
    command.add_option("--out", o.out, "asset path of the .scene or .template to write")->required();
    command.add_option("--assets", o.assets,
                       "the assets folder (default: $BR_ASSETS, else an assets folder beside the executable or above "
                       "it, else the source tree's)");
    // The upper bound is the largest unsigned 32-bit value, so a bigger seed is refused by the
    // parser instead of being cut down.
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
    // The lower bound of 0.1 keeps a path of zero or negative length from reaching the generator.
    command.add_option("--length", o.length, "total length of the path (default 100)")
        ->check(command_line::Number(0.1, kMaxDistance));
    // A single point is accepted here, which is why WarnFolds has to handle a path without legs.
    command.add_option("--points", o.points, "number of points (default 5)")
        ->check(command_line::WholeNumber(1, 100000));
    // Measured from the centre line to one edge, so the default of 3 gives a road 6 wide.
    command.add_option("--road-width", o.roadWidth, "half-width of the road (default 3)")
        ->check(command_line::Number(0.01, 1000));
    command.add_option("--y-randomness", o.yRandomness, "largest random height offset (default 0)")
        ->check(command_line::Number(0, kMaxDistance));
}

std::string Point(const Vector3& p) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z); }

// Reads its figures back from the built roads rather than from the options, so it must run after
// GenerateTrack. Each road needs its mesh, its path component and at least one path point, because
// the first and last points are printed.
void Summarise(const std::string& kind, const Options& o, SceneObject& root) {
    const std::vector<RoadMeshCreator*> roads = tools::Roads(root);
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
        // The index counts come from submeshes 0, 1 and 2, which hold the top, the underside and
        // the sides in that order.
        fmt::print("    road: {} vertices, {} + {} + {} indices (top, underside, sides), half-width {:g}, thickness {:g}\n",
                   mesh.VertexCount(), mesh.GetTriangles(0).size(), mesh.GetTriangles(1).size(),
                   mesh.GetTriangles(2).size(), road->roadWidth, road->thickness);
    }
    // With a single road the total would only repeat the length printed on its own line.
    if (roads.size() > 1) fmt::print("  total measured length {:.2f}\n", total);
}

// Warns when two neighbouring corner arcs can't share the leg between them. With length 100 and 5
// points a leg is 100 / 4 = 25, so a radius of 5 is well under the limit of 12.5. With 12 points a
// leg is about 9.09 and the limit about 4.55, so the same radius warns.
void WarnFolds(const AutoZigZagPathGenerator& g) {
    // One point has no leg, and the division below would be by zero.
    if (g.amountOfPoints < 2) return;
    const float leg = g.pathLenght / static_cast<float>(g.amountOfPoints - 1);
    // A radius of exactly half a leg passes, since the two arcs then just meet. The warning goes
    // to stderr and changes neither the track nor the exit code.
    if (g.cornerBewelRadius > leg * 0.5f)
        fmt::print(stderr,
                   "maketrack: warning: cornerBewelRadius {:g} is more than half a leg ({:g}): neighbouring arcs "
                   "overlap and the road folds over itself\n",
                   g.cornerBewelRadius, leg * 0.5f);
}

// Carries out one parsed command and returns the exit code; failures leave as exceptions for main
// to report. The output path is checked before the App exists, so a wrong extension stops the run
// before anything is generated.
int Run(const std::string& kind, Options& o) {
    UseAssetRoot(o.assets);
    const std::string out = CheckAssetPath(o.out);
    // The length must exceed the nine characters of the extension, so a bare ".template" with no
    // name before it is refused. The check for ".scene" does the same with six.
    const bool asTemplate = out.size() > 9 && out.compare(out.size() - 9, 9, ".template") == 0;
    if (!asTemplate && !(out.size() > 6 && out.compare(out.size() - 6, 6, ".scene") == 0))
        throw std::runtime_error(fmt::format("--out {}: expected a path ending in .scene or .template", o.out));

    App app;
    app.SetEditing(true);
    // The framework's component types are registered before the track that uses them is generated
    // and turned into text.
    Quorvel::RegisterFrameworkTypes();
    o.kind = kind;
    if (o.name.empty()) o.name = AssetName(out);
    SceneObject& root = tools::GenerateTrack(o);
    // Only a root that carries the zig-zag generator itself is checked; other roots are passed
    // over.
    if (const auto* zigzag = root.GetComponent<AutoZigZagPathGenerator>()) WarnFolds(*zigzag);
    Summarise(kind, o, root);

    // Drawn before the asset is written, so a preview that throws leaves the file at --out
    // untouched. The result stays empty without --preview, and that decides whether the last line
    // is printed.
    std::optional<tools::PreviewStats> preview;
    if (!o.preview.empty()) preview = tools::WriteTrackPreview(root.GetScene(), o.preview, o.previewSize);

    // The whole text is made before the file is opened for writing, so an exception here can't
    // leave half an asset behind.
    const std::string text = tools::TrackText(root, out, asTemplate);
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
    // Exactly one subcommand has to be given, which the choice of `kind` below relies on.
    cli.require_subcommand(1);
    // One object serves all three subcommands. As only one of them can be used in a run, their
    // bindings to the same members don't clash.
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
    // Required whatever the number of segments, so even --segments 1 needs a middle piece on the
    // command line.
    multi.add_option("--middle-part", o.middleParts, "a middle-piece template (repeat for several)")->required();
    multi.add_flag("--zigzag-segments", o.zigZagSegments, "segments are zig-zag tracks");
    multi.add_option("--start", o.start, "template placed at the start of the first segment");
    multi.add_option("--finish", o.finish, "template placed at the end of the last segment");

    // The macro catches CLI11's own parse errors, and the request for help, and returns from main
    // with the matching exit code, so it can stand outside the try block.
    CLI11_PARSE(cli, argc, argv);
    // "multi" needs no test of its own: the parser has made sure that one of the three was given,
    // so it is what remains.
    const std::string kind = cli.got_subcommand(&random) ? "random" : cli.got_subcommand(&zigzag) ? "zigzag" : "multi";
    try {
        return Run(kind, o);
    } catch (const std::exception& error) {
        fmt::print(stderr, "maketrack: error: {}\n", error.what());
        return 1;
    }
}
