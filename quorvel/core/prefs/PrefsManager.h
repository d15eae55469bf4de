#pragma once
// PrefsManager: an authored table of typed preference entries, each a store key with a default, looked
// up by the small identifier enumerations of PrefIds.h. Initialize brings every entry in line with the
// store: a stored value wins, a missing one is written from the entry's default, so after it every
// listed key exists in the store. Gets read the entry's cache; sets write the cache and the store.
// The game's own values (level, level order, switches, balances) do not go through it.
//
//     { "type": "Quorvel.Managers.PrefsManager",
//       "fields": { "IntPrefs": [{ "PrefName": "int1", "DefaultValue": 3 }] } }
//
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/DataAsset.h"
#include "quorvel/core/prefs/PrefData.h"
#include "quorvel/core/prefs/PrefIds.h"

namespace Quorvel::Managers {

class PrefsManager : public engine::DataAsset {
    ENGINE_OBJECT(PrefsManager, engine::DataAsset, "Quorvel.Managers.PrefsManager")

public:
    static void Bind(engine::TypeBuilder<PrefsManager>& type);

    // The first table initialised while no earlier one is alive; none before that.
    static engine::Ref<PrefsManager> Instance;

    // Authored entries, in authored order.
    std::vector<PrefStringData> StringPrefs;
    std::vector<PrefFloatData> FloatPrefs;
    std::vector<PrefIntData> IntPrefs;

    // Sets every entry, strings first, then floats, then ints, from the store when it holds the key and
    // from its default otherwise, writing each value back to the store.
    void Initialize();

    // Set or read the first entry whose PrefName is the identifier's name. An identifier that names no
    // entry throws engine::MissingReference naming the table and the identifier; nothing is written.
    void SetString(PrefStringID prefID, std::string_view val);
    void SetFloat(PrefFloatID prefID, float val);
    void SetInt(PrefIntID prefID, std::int32_t val);
    std::string GetString(PrefStringID prefID) const;
    std::int32_t GetInt(PrefIntID prefID) const;
    float GetFloat(PrefFloatID prefID) const;

private:
    // The first entry of `entries` named by the identifier; `list` names the field in the error.
    template <class List, class Identifier>
    auto& Find(List& entries, Identifier prefID, const char* list) const;
};

} // namespace Quorvel::Managers
