// Scene files: {"objects": [...]}, with templates placed and assets referred to from assets/.
#include "FuzzSupport.h"
#include "scene/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World& world = fuzzing::TheApp().GetWorld();
    return fuzzing::CheckRoundTrip(data, size, [&world](const std::string& text) {
        return round_trip::SavedScene(text, "fuzz/Input.scene", world);
    });
}
