// Data-asset files: {"type": "...", "fields": {...}}.
#include "FuzzSupport.h"
#include "scene/RoundTrip.h"

// Makes the app first so the types are registered, then checks that an asset which loads also
// survives saving and reloading.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::TheApp();
    return fuzzing::CheckRoundTrip(data, size, [](const std::string& text) {
        return round_trip::SavedAsset(text, "fuzz/Input.asset");
    });
}
