/*
 * Generates a road track under a new root object, and turns a track into text that has been
 * checked to load again. GenerateTrack loads the named assets, seeds the random state, then sets
 * up and runs the one generator that matches the settings' kind. TrackText takes a track's root,
 * strips the road meshes, serialises what is left and rebuilds it in a scratch scene before
 * returning the text. Both reach the road builders through Roads.
 */
#include "TrackBuild.h"

#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Json.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"
#include "quorvel/pathgen/AutoPathGenerator.h"
#include "quorvel/pathgen/AutoZigZagPathGenerator.h"
#include "quorvel/pathgen/MultiplePathGenerator.h"
#include "quorvel/pathgen/RoadMeshCreator.h"

using namespace engine;

namespace tools {

namespace {

// T is deduced from both arguments, so the optional must hold exactly the field's type. Without a
// value the field keeps the generator's default.
template <class T>
void Set(T& field, const std::optional<T>& value) {
    if (value) field = *value;
}

// What `load` makes of an asset path named by `option`; none for an empty path. A failure names both.
template <class Load>
auto LoadNamed(const std::string& path, const char* option, Load&& load) -> decltype(load(path)) {
    // The return type is whatever `load` returns, so a loader used here must return a pointer for
    // this nullptr to convert.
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
void ApplyPathSettings(Generator& g, const TrackSettings& o) {
    Set(g.pathLenght, o.length);
    Set(g.amountOfPoints, o.points);
    Set(g.roadWidth, o.roadWidth);
    Set(g.yRandomness, o.yRandomness);
}

void ApplyRoad(const TrackSettings& o, RoadMeshCreator& road, Material* surface, Material* underside) {
    Set(road.thickness, o.thickness);
    // Unlike the thickness, the materials are assigned even when null: an empty material path
    // clears whatever the generator had set.
    road.roadMaterial = surface;
    road.undersideMaterial = underside;
}

} // namespace

std::vector<RoadMeshCreator*> Roads(SceneObject& root) {
    std::vector<RoadMeshCreator*> roads;
    root.GetComponentsInChildren(roads, true);
    return roads;
}

SceneObject& GenerateTrack(const TrackSettings& o) {
    // Loading comes before the root is created, so a bad path leaves no half-made track behind.
    // The start, finish and middle parts are loaded whatever the kind, so a bad path among them
    // fails even for a random track, which uses none of them.
    Material* surface = LoadMaterial(o.roadMaterial, "--road-material");
    Material* underside = LoadMaterial(o.undersideMaterial, "--underside-material");
    SceneObject* start = LoadTemplate(o.start, "--start");
    SceneObject* finish = LoadTemplate(o.finish, "--finish");
    std::vector<SceneObject*> middleParts;
    for (const std::string& part : o.middleParts) middleParts.push_back(LoadTemplate(part, "--middle-part"));

    // Seeded after the loading and right before generation, so that nothing the loading might draw
    // shifts the sequence the generator sees.
    Random::InitState(o.seed);
    SceneObject& root = *SceneObject::Create(o.name.empty() ? std::string("Track") : o.name);
    if (o.kind == "random") {
        auto& g = *root.AddComponent<AutoPathGenerator>();
        ApplyPathSettings(g, o);
        Set(g.xRandomness, o.xRandomness);
        // The road is set up before GeneratePath, so its thickness and materials are in place when
        // the path is made. The generator's object must already carry a RoadMeshCreator here.
        ApplyRoad(o, *g.GetComponent<RoadMeshCreator>(), surface, underside);
        g.GeneratePath();
    } else if (o.kind == "zigzag") {
        auto& g = *root.AddComponent<AutoZigZagPathGenerator>();
        ApplyPathSettings(g, o);
        Set(g.cornerAngle, o.cornerAngle);
        Set(g.cornerBewelRadius, o.bevelRadius);
        Set(g.cornerBewelResolution, o.bevelResolution);
        // Giving a y randomness turns the use of y on by itself, even when the value given is 0.
        g.useY = o.useY || o.yRandomness.has_value();
        g.startTemplate = start;
        g.finishTemplate = finish;
        g.useStartAndFinish = start || finish;
        // A start without a finish, or the reverse, stops here before any path is generated. The
        // multi kind has no such rule and takes either alone.
        if (g.useStartAndFinish && !(start && finish))
            throw std::runtime_error("--start and --finish: the zig-zag generator places both or neither");
        ApplyRoad(o, *g.GetComponent<RoadMeshCreator>(), surface, underside);
        g.GeneratePath();
    } else if (o.kind == "multi") {
        auto& g = *root.AddComponent<MultiplePathGenerator>();
        Set(g.amountOfPathsToGenerate, o.segments);
        g.useZigZagPath = o.zigZagSegments;
        for (SceneObject* part : middleParts) g.middleParts.emplace_back(part);
        g.startTemplate = start;
        g.finishTemplate = finish;
        g.GenerateMultiPath();
        // The segments' roads are only there to be found once GenerateMultiPath has run, so their
        // settings come afterwards and TriggerUpdate makes each road take them up.
        for (RoadMeshCreator* road : Roads(root)) {
            ApplyRoad(o, *road, surface, underside);
            road->TriggerUpdate();
        }
    } else {
        throw std::runtime_error(fmt::format("'{}' is not a kind of track (random, zigzag or multi)", o.kind));
    }
    // Carries out the destruction queued so far, so the caller does not get a root that still
    // holds objects due to go.
    World::Current().RunDeferredDestruction();
    return root;
}

std::string TrackText(SceneObject& root, const std::string& out, bool asTemplate) {
    // This changes the live track, not a copy: after the call the mesh filters and mesh colliders
    // of its roads hold no mesh.
    for (RoadMeshCreator* road : Roads(root)) {
        if (road->meshFilter) road->meshFilter->SetMesh(nullptr);
        if (road->meshHolder)
            if (auto* collider = road->meshHolder->GetComponent<MeshCollider>()) collider->SetMesh(nullptr);
    }
    const std::string text = asTemplate ? SaveTemplate(root) : SaveScene(root.GetScene());
    // A file that would not load again is not written: the level that places it would fail instead.
    World& world = World::Current();
    // The trial load gets a scene of its own, so the rebuilt copy never mixes with the track. It
    // is destroyed after a load error as well as after success.
    Scene& scratch = world.CreateScene("track check");
    try {
        const Json document = ParseJson(text, out);
        asTemplate ? BuildTemplate(document, scratch, out) : BuildScene(document, scratch, out);
    } catch (const LoadError& error) {
        world.DestroyScene(scratch);
        throw std::runtime_error(fmt::format("the track would not load again, so nothing is written: {}", error.what()));
    }
    world.DestroyScene(scratch);
    return text;
}

} // namespace tools
