// Track settings: a track template with its path, its generators' settings and its road. What loads
// saves and loads again to the same thing; its generators run as the authoring tool runs them, the
// track so made saves and loads again the same, and it plays a few frames in a level, its road built
// from the saved path, leaving nothing behind once it is gone.
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/scene/Serializer.h"
#include "engine/scene/Template.h"
#include "quorvel/pathgen/MultiplePathGenerator.h"
#include "quorvel/pathgen/PathGeneratorBase.h"
#include "quorvel/pathgen/RoadMeshCreator.h"
#include "scene/RoundTrip.h"

namespace {

constexpr const char* kFile = "fuzz/Input.template";

// Runs the generators of a copy of `track` while it is edited, as maketrack does, and returns
// what the track then saves as; empty when a generator refused its settings.
std::string Generated(engine::SceneObject& track, std::string_view text) {
    engine::World& world = fuzzing::TheApp().GetWorld();
    const std::size_t before = fuzzing::LiveSceneObjects();
    world.SetEditing(true);
    world.SetActiveScene(world.CreateScene("Edited"));
    engine::SceneObject* root = world.Clone(track);
    engine::Random::InitState(1);
    std::string saved;
    try {
        std::vector<MultiplePathGenerator*> assemblies;
        root->GetComponentsInChildren(assemblies, true);
        std::vector<PathGeneratorBase*> generators;
        root->GetComponentsInChildren(generators, true);
        if (!assemblies.empty())
            for (MultiplePathGenerator* assembly : assemblies) assembly->GenerateMultiPath();
        else
            for (PathGeneratorBase* generator : generators) generator->GeneratePath();
        world.RunDeferredDestruction();
        saved = engine::SaveTemplate(*root);
    } catch (const std::exception&) {
        saved.clear();
    }
    world.SetEditing(false);
    fuzzing::CheckWorldCleared(before, text);
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World& world = fuzzing::TheApp().GetWorld();
    const bool loaded = fuzzing::CheckRoundTrip(data, size, [](const std::string& text) {
        return round_trip::SavedTemplate(text, kFile);
    });
    if (!loaded) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t before = fuzzing::LiveSceneObjects();
    std::string generated;
    {
        auto input = std::make_unique<engine::Template>();
        input->Build(engine::ParseJson(text, kFile), kFile);
        generated = Generated(*input->Root(), text);
    }
    if (generated.empty()) return 0;
    if (!fuzzing::CheckRoundTrip(reinterpret_cast<const std::uint8_t*>(generated.data()), generated.size(),
                                 [](const std::string& saved) { return round_trip::SavedTemplate(saved, kFile); }))
        fuzzing::Fail("the generated track does not load", generated, "");
    {
        auto track = std::make_unique<engine::Template>();
        track->Build(engine::ParseJson(generated, kFile), kFile);
        world.SetActiveScene(world.CreateScene("Level"));
        world.Clone(*track->Root());
    }
    fuzzing::PlayFrames(3);
    fuzzing::CheckWorldCleared(before, text);
    return 0;
}
