// Animation clips (".anim"): what reads writes as a document that reads back the same, and the clip
// plays on an animator for a few frames, looping or not, with its events.
#include "AnimationPlay.h"
#include "engine/anim/AnimationClip.h"
#include "engine/scene/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::TheApp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::AnimatorController controller;
    engine::AnimationClip& clip = controller.OwnClip();
    try {
        engine::AnimationClip::Read(engine::ParseJson(text, "fuzz/Input.anim"), clip, "fuzz/Input.anim");
    } catch (const engine::LoadError&) {
        return 0;
    }
    const std::string once = clip.Write().dump();
    engine::AnimationClip again;
    try {
        engine::AnimationClip::Read(engine::ParseJson(once, "fuzz/Saved.anim"), again, "fuzz/Saved.anim");
    } catch (const engine::LoadError& error) {
        fuzzing::Fail("what was saved does not load again", once, error.what());
    }
    if (again.Write().dump() != once) fuzzing::Fail("what was saved loads as something else", once, again.Write().dump());

    engine::AnimatorState& state = controller.layers.emplace_back().states.emplace_back();
    state.name = "Input";
    state.motions.push_back({engine::Ref<engine::AnimationClip>(&clip)});
    controller.Renumber();
    fuzzing::PlayController(controller, text);
    return 0;
}
