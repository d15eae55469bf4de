// A level's description as makelevel reads it: what reads writes as text that reads back the same,
// and a refusal names the file.
#include "FuzzSupport.h"
#include "tools/LevelDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::CheckRoundTrip(data, size, [](const std::string& text) {
        try {
            return tools::WriteLevelDescription(tools::ReadLevelDescription(text, "level.json"));
        } catch (const engine::LoadError& error) {
            const std::string_view why = error.what();
            if (why.rfind("level.json: ", 0) != 0) fuzzing::Fail("a refusal does not name the file", text, why);
            throw;
        }
    });
}
