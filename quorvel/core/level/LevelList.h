#pragma once
// LevelList: the play order, as indices into the level content, kept in the preference "LevelList"
// as {"levels": [0, 1, 2]}. Also the reading of the stored level number and its advance past a level,
// which every part of the level flow shares.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"

namespace Quorvel::Managers::Scene {

class LevelList {
public:
    static void Bind(engine::RecordBuilder<LevelList>& record);

    std::vector<std::int32_t> levels;

    // The first-pass order 0, 1, ..., count - 1.
    static LevelList FirstPass(std::int32_t count);

    // {"levels": [...]}
    std::string ToJson() const;
    // Reads stored text into `list`. False, with `error` saying why, unless the text is a JSON object
    // whose "levels" is an array of non-negative 32-bit integers; `list` is then unchanged.
    static bool TryParse(std::string_view text, LevelList& list, std::string& error);
};

// The stored "Level", 0 without the key. A negative value, which no level can be chosen by, or a
// value of another type reads as 0 with a warning.
std::int32_t StoredLevel();

// Stores "Level" + 1 as L, then renews the play order when L equals the stored order's count n, or
// when L >= 1 and L - totalLevelCount is a multiple of n: the levels from tutorialLevelCount on,
// shuffled when shuffle is set, with the entry L plays swapped for the one after it when it is the
// level just won. An order of count 0 renews only when L equals totalLevelCount. A
// stored order that cannot be read is first rebuilt as the first-pass order, with a warning naming
// `who`. Returns L.
std::int32_t AdvanceStoredLevel(std::int32_t totalLevelCount, std::int32_t tutorialLevelCount, bool shuffle,
                                const char* who);

} // namespace Quorvel::Managers::Scene
