/*
 * Reads, writes and renews the stored play order, and moves the stored level number on after a
 * level. AdvanceStoredLevel ties the parts together: it takes the number from StoredLevel, the
 * order from TryParse or FirstPass, and writes both preferences back through SetInt and ToJson.
 * Callers that hold an order or number in memory must read the preferences again afterwards.
 */
#include "quorvel/core/level/LevelList.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Json.h"
#include "quorvel/util/ListExtension.h"

namespace Quorvel::Managers::Scene {

void LevelList::Bind(engine::RecordBuilder<LevelList>& record) { record.Field("levels", &LevelList::levels); }

LevelList LevelList::FirstPass(std::int32_t count) {
    LevelList list;
    for (std::int32_t i = 0; i < count; ++i) list.levels.push_back(i);
    return list;
}

std::string LevelList::ToJson() const {
    engine::Json document = engine::Json::object();
    document["levels"] = levels;
    return document.dump();
}

bool LevelList::TryParse(std::string_view text, LevelList& list, std::string& error) {
    engine::Json document;
    try {
        document = engine::ParseJson(text, "LevelList");
    } catch (const engine::LoadError& bad) {
        // "LevelList: line 1, column 3: malformed JSON: ..."
        const std::string_view what = bad.what();
        error = "it is not valid JSON: " + std::string(what.substr(what.find(": ") + 2));
        return false;
    }
    if (!document.is_object() || !document.contains("levels") || !document["levels"].is_array()) {
        error = "it has no \"levels\" array";
        return false;
    }
    const engine::Json& entries = document["levels"];
    // Collected apart from `list`, so a bad entry halfway through cannot leave a partial order
    // behind.
    std::vector<std::int32_t> levels;
    levels.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const engine::Json& entry = entries[i];
        // Compared as 64 bits, so 2147483648 is refused instead of wrapping to a negative index
        // when narrowed.
        if (!entry.is_number_integer() || entry.get<std::int64_t>() < 0 ||
            entry.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
            error = "its entry " + std::to_string(i) + " is not a level index but " + engine::DescribeJson(entry);
            return false;
        }
        levels.push_back(entry.get<std::int32_t>());
    }
    list.levels = std::move(levels);
    return true;
}

std::int32_t StoredLevel() {
    // A default that no win can store, so getting it back singles out the cases that need a closer
    // look: no key, a value of another type, or that very number.
    constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::min();
    const std::int32_t level = engine::Prefs::GetInt("Level", kNone);
    if (level >= 0) return level;
    if (level == kNone) {
        if (!engine::Prefs::HasKey("Level")) return 0;
        // Either the lowest int or another type; only the second reads as the other default too.
        if (engine::Prefs::GetInt("Level", 0) == 0) {
            engine::Log::Warning("The stored \"Level\" is not an integer; level 0 is played");
            return 0;
        }
    }
    engine::Log::Warning("The stored \"Level\" " + std::to_string(level) + " is negative; level 0 is played");
    return 0;
}

std::int32_t AdvanceStoredLevel(std::int32_t totalLevelCount, std::int32_t tutorialLevelCount, bool shuffle,
                                const char* who) {
    // Added in 64 bits and capped, so a stored 2147483647 stays there instead of overflowing.
    const std::int64_t level =
        std::min<std::int64_t>(std::int64_t{StoredLevel()} + 1, std::numeric_limits<std::int32_t>::max());
    engine::Prefs::SetInt("Level", static_cast<std::int32_t>(level));

    LevelList stored;
    std::string error = "it is not stored";
    // Without the key, TryParse is not called and `error` keeps its initial text for the warning.
    if (!engine::Prefs::HasKey("LevelList") || !LevelList::TryParse(engine::Prefs::GetString("LevelList"), stored, error)) {
        engine::Log::Warning(std::string(who) + ": the stored \"LevelList\" is unusable (" + error +
                             "); the first-pass order is rebuilt");
        stored = LevelList::FirstPass(totalLevelCount);
        engine::Prefs::SetString("LevelList", stored.ToJson());
    }

    const std::int64_t count = static_cast<std::int64_t>(stored.levels.size());
    const std::int64_t sinceFirstPass = level - totalLevelCount;
    // With 5 levels and 2 tutorials, the first order has 5 entries and is renewed at L = 5; the
    // new one has 3 and is renewed at L = 8, 11 and so on. An empty order is tested apart because
    // the remainder would divide by zero.
    const bool renew = count == 0 ? sinceFirstPass == 0 : level == count || (level >= 1 && sinceFirstPass % count == 0);
    if (!renew) return static_cast<std::int32_t>(level);

    LevelList renewed = LevelList::FirstPass(totalLevelCount);
    // A tutorial count that takes every level would store an order no level can be chosen from.
    std::size_t tutorials = static_cast<std::size_t>(std::max(tutorialLevelCount, 0));
    if (tutorials >= renewed.levels.size()) tutorials = 0;
    renewed.levels.erase(renewed.levels.begin(), renewed.levels.begin() + static_cast<std::ptrdiff_t>(tutorials));
    if (shuffle) Extensions::ListExtension::Shuffle(renewed.levels);
    // The new order must not open with the level just won: the player would meet it twice running.
    const std::int64_t n = static_cast<std::int64_t>(renewed.levels.size());
    // Each condition guards a step below: the remainder by `count`, the swap with a second entry,
    // and the remainder by `totalLevelCount`.
    if (count > 0 && n > 1 && totalLevelCount > 0) {
        // Folds an entry onto the content as ChooseLevel does, so entry 7 of 5 levels counts as
        // level 2.
        const auto levelOf = [totalLevelCount](std::int64_t entry) {
            return ((entry % totalLevelCount) + totalLevelCount) % totalLevelCount;
        };
        // The level won was number L - 1, and the next is entry L mod n, not entry 0. With 5
        // levels, 2 tutorials and no shuffle, L = 5 has won level 4 and would open [2, 3, 4] at
        // entry 2, level 4 again; swapping with entry 6 mod 3 = 0 gives [4, 3, 2], which opens
        // with level 2.
        const std::int64_t won = levelOf(stored.levels[static_cast<std::size_t>((level - 1) % count)]);
        const auto next = static_cast<std::size_t>(level % n);
        if (levelOf(renewed.levels[next]) == won)
            std::swap(renewed.levels[next], renewed.levels[static_cast<std::size_t>((level + 1) % n)]);
    }
    engine::Prefs::SetString("LevelList", renewed.ToJson());
    return static_cast<std::int32_t>(level);
}

} // namespace Quorvel::Managers::Scene
