// A recorded play's file: what reads writes as text that reads back the same, and a refusal says why in
// a line, naming the file.
#include "FuzzSupport.h"
#include "game/replay/PlayRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::TheApp();
    return fuzzing::CheckRoundTrip(data, size, [](const std::string& text) {
        try {
            return replay::WritePlayRecord(replay::ReadPlayRecord(text, "play.json"));
        } catch (const engine::LoadError& error) {
            const std::string_view why = error.what();
            if (why.rfind("play.json: ", 0) != 0) fuzzing::Fail("a refusal does not name the file", text, why);
            throw;
        }
    });
}
