/*
 * Forwards static calls to one process-wide PrefsStore, held in a function-local static beside the
 * text of the last failed default open. Reads and writes go through Store(), which fills an empty
 * slot; Open and Close replace or empty it and clear that text.
 */
#include "engine/prefs/Prefs.h"

#include <memory>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

std::string& Unsaved() {
    static std::string reason;
    return reason;
}

} // namespace

PrefsStore& Prefs::Store() {
    std::unique_ptr<PrefsStore>& store = Current();
    if (store) return *store;
    try {
        // DefaultPath can throw PrefsError too, so it sits inside the try; either failure leaves
        // `store` null.
        store = std::make_unique<PrefsStore>(PrefsStore::DefaultPath(kAppFolder));
    } catch (const PrefsError& error) {
        // The game plays on without its progress rather than not at all.
        Unsaved() = error.what();
        Log::Warning(fmt::format("Progress cannot be saved ({}); this run keeps it in memory only", error.what()));
        // Filling the slot stops later calls from retrying the file until Open or Close.
        store = std::make_unique<PrefsStore>(PrefsStore::kInMemory);
    }
    return *store;
}

// Also empty before the first use, when no open has been tried.
const std::string& Prefs::UnsavedReason() { return Unsaved(); }

void Prefs::Open(const std::filesystem::path& file) {
    // Built before the slot is touched, so a throw keeps both the old store and its reason.
    auto opened = std::make_unique<PrefsStore>(file);
    Current() = std::move(opened);
    Unsaved().clear();
}

void Prefs::UseFolder(const std::filesystem::path& folder) { Open(folder / std::string(PrefsStore::kFileName)); }

void Prefs::Close() {
    Current().reset();
    Unsaved().clear();
}

void Prefs::Sync() {
    // Reads the slot directly, because Store() would open a file just to sync it.
    PrefsStore* store = Current().get();
    if (!store) return;
    try {
        store->Sync();
    } catch (const PrefsError& error) {
        Log::Error(error.what());
    }
}

bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
int Prefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }

} // namespace engine
