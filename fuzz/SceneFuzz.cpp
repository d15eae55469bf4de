// Scene files: {"objects": [...]}, with templates placed and assets referred to from assets/. What
// loads saves and loads again to the same thing, and plays a few frames as a scene of the game,
// leaving nothing behind once it is gone.
#include "FuzzSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Serializer.h"
#include "scene/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World& world = fuzzing::TheApp().GetWorld();
    const bool loaded = fuzzing::CheckRoundTrip(data, size, [&world](const std::string& text) {
        return round_trip::SavedScene(text, "fuzz/Input.scene", world);
    });
    if (!loaded) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t before = fuzzing::LiveSceneObjects();
    engine::Scene& scene = world.CreateScene("Input", "fuzz/Input.scene");
    const engine::BuiltObjects built = engine::BuildScene(engine::ParseJson(text, "fuzz/Input.scene"), scene, "fuzz/Input.scene");
    const std::vector<engine::Ref<engine::SceneObject>> roots(built.roots.begin(), built.roots.end());
    for (const engine::Ref<engine::SceneObject>& root : roots)
        if (engine::SceneObject* object = root.Get()) object->Release();
    fuzzing::PlayFrames(3);
    fuzzing::CheckWorldCleared(before, text);
    return 0;
}
