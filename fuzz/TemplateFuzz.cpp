// Template files: {"object": {...}}. What loads saves and loads again to the same thing, and a copy
// placed in a scene plays a few frames, leaving nothing behind once it is gone.
#include "FuzzSupport.h"
#include "engine/scene/Template.h"
#include "scene/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World& world = fuzzing::TheApp().GetWorld();
    const bool loaded = fuzzing::CheckRoundTrip(data, size, [](const std::string& text) {
        return round_trip::SavedTemplate(text, "fuzz/Input.template");
    });
    if (!loaded) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t before = fuzzing::LiveSceneObjects();
    {
        auto made = std::make_unique<engine::Template>();
        made->Build(engine::ParseJson(text, "fuzz/Input.template"), "fuzz/Input.template");
        world.SetActiveScene(world.CreateScene("Input"));
        world.Clone(*made->Root());
    }
    fuzzing::PlayFrames(3);
    fuzzing::CheckWorldCleared(before, text);
    return 0;
}
