// Animator controllers (".controller"), with their clips in place or from assets/: what reads writes
// as a document that reads back the same, and an animator runs it for a few frames with every
// parameter changed, through its transitions, blends and exit times.
#include "AnimationPlay.h"
#include "engine/scene/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::TheApp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::AnimatorController controller;
    try {
        controller.Read(engine::ParseJson(text, "fuzz/Input.controller"), "fuzz/Input.controller");
    } catch (const engine::LoadError&) {
        return 0;
    }
    const std::string once = controller.Write().dump();
    engine::AnimatorController again;
    try {
        again.Read(engine::ParseJson(once, "fuzz/Saved.controller"), "fuzz/Saved.controller");
    } catch (const engine::LoadError& error) {
        fuzzing::Fail("what was saved does not load again", once, error.what());
    }
    if (again.Write().dump() != once) fuzzing::Fail("what was saved loads as something else", once, again.Write().dump());
    fuzzing::PlayController(controller, text);
    return 0;
}
