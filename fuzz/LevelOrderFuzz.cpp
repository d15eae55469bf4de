// The stored "LevelList": an order that reads stores as text that reads back the same, a refusal says
// why in a few words, and a level chosen from any order is one that exists.
#include <limits>

#include "FuzzSupport.h"
#include "quorvel/core/level/LevelList.h"
#include "quorvel/core/level/LevelManager.h"

using Quorvel::Managers::LevelManager;
using Quorvel::Managers::Scene::LevelList;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelList list;
    std::string error;
    if (!LevelList::TryParse(text, list, error)) {
        // The reason goes into a warning: it quotes no more than a short part of the value.
        if (error.size() > 300) fuzzing::Fail("the reason for refusing the order is too long", text, error);
        return 0;
    }
    const std::string stored = list.ToJson();
    LevelList again;
    if (!LevelList::TryParse(stored, again, error)) fuzzing::Fail("the stored order does not read again", stored, error);
    if (again.levels != list.levels) fuzzing::Fail("the stored order reads as another", stored, again.ToJson());
    for (const std::int32_t count : {1, 3, 1000})
        for (const std::int32_t level : {0, 7, std::numeric_limits<std::int32_t>::max()}) {
            const int chosen = LevelManager::ChooseLevel(list.levels, level, count);
            if (chosen < -1 || chosen >= count) fuzzing::Fail("a level past the last was chosen", stored, "");
            if (chosen == -1 && !list.levels.empty()) fuzzing::Fail("no level was chosen from an order", stored, "");
        }
    return 0;
}
