/*
 * Gives access to preference entries by identifier, backed by three authored lists, one per value
 * type. Initialize has to run before the getters, which read the cached values and do not touch
 * the store.
 */
#include "quorvel/core/prefs/PrefsManager.h"

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Resources.h"

namespace Quorvel::Managers {

engine::Ref<PrefsManager> PrefsManager::Instance;

void PrefsManager::Bind(engine::TypeBuilder<PrefsManager>& type) {
    type.Field("StringPrefs", &PrefsManager::StringPrefs)
        .Field("FloatPrefs", &PrefsManager::FloatPrefs)
        .Field("IntPrefs", &PrefsManager::IntPrefs);
}

void PrefsManager::Initialize() {
    // The first manager stays the shared one while it exists; a later one still initialises its
    // own entries.
    if (!Instance) Instance = this;
    // Going through val fills the cache and also writes the default to the store. From then on the
    // key exists, so a changed DefaultValue no longer reaches that device.
    for (PrefStringData& entry : StringPrefs)
        entry.val(engine::Prefs::HasKey(entry.PrefName) ? engine::Prefs::GetString(entry.PrefName) : entry.DefaultValue);
    for (PrefFloatData& entry : FloatPrefs)
        entry.val(engine::Prefs::HasKey(entry.PrefName) ? engine::Prefs::GetFloat(entry.PrefName) : entry.DefaultValue);
    for (PrefIntData& entry : IntPrefs)
        entry.val(engine::Prefs::HasKey(entry.PrefName) ? engine::Prefs::GetInt(entry.PrefName) : entry.DefaultValue);
}

// Scans the list for the identifier's name and returns the entry itself, so setters change it in
// place. The first of several entries with the same name is used. An identifier without a name
// skips the scan and is reported by its number.
template <class List, class Identifier>
auto& PrefsManager::Find(List& entries, Identifier prefID, const char* list) const {
    const std::string* name = PrefIdName(prefID);
    if (name)
        for (auto& entry : entries)
            if (entry.PrefName == *name) return entry;
    const std::string* path = engine::Resources::PathOf(*this);
    throw engine::MissingReference("PrefsManager " + (path ? *path : GetName()) + ": " + list + " has no entry named " +
                                   (name ? "\"" + *name + "\"" : "for identifier " + std::to_string(static_cast<std::int32_t>(prefID))));
}

void PrefsManager::SetString(PrefStringID prefID, std::string_view val) { Find(StringPrefs, prefID, "StringPrefs").val(val); }

void PrefsManager::SetFloat(PrefFloatID prefID, float val) { Find(FloatPrefs, prefID, "FloatPrefs").val(val); }

void PrefsManager::SetInt(PrefIntID prefID, std::int32_t val) { Find(IntPrefs, prefID, "IntPrefs").val(val); }

std::string PrefsManager::GetString(PrefStringID prefID) const {
    return Find(StringPrefs, prefID, "StringPrefs").val();
}

std::int32_t PrefsManager::GetInt(PrefIntID prefID) const {
    return Find(IntPrefs, prefID, "IntPrefs").val();
}

float PrefsManager::GetFloat(PrefFloatID prefID) const {
    return Find(FloatPrefs, prefID, "FloatPrefs").val();
}

} // namespace Quorvel::Managers
