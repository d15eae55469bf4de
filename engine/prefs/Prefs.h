#pragma once
// Prefs: the preferences store the game and its framework read and write, one PrefsStore behind
// static calls. It opens "<user data folder>/BalanceRunner/prefs.db" on first use; tests and tools
// point it elsewhere with Open or UseFolder first. When that file cannot be opened (a data folder that
// cannot be written, a file this user may not open) the run goes on with a store in memory, with a
// warning, and UnsavedReason says why. Needs no App. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace engine {

class Prefs {
public:
    // The folder under the user's data folder that the default store lives in.
    static constexpr std::string_view kAppFolder = "BalanceRunner";

    // True when the key holds a value of any type.
    static bool HasKey(std::string_view key);
    // The stored value, or `defaultValue` when the key is absent or holds another type.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // Store a value; it survives the process being killed once the call returns, and a power cut once
    // synced. Throws PrefsError when it could not be written.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    // Makes every set so far reach the device's storage (see PrefsStore::Sync); nothing when no store
    // is open. The platform calls it when a scene load begins (as at every level end), when the app
    // is paused and when it quits; a store that cannot sync is reported in the log, as none of those
    // callers could do better.
    static void Sync();

    // Use the store in `file` from now on; the one in use before is closed. When `file` cannot be
    // opened the store in use stays and PrefsError is thrown.
    static void Open(const std::filesystem::path& file);
    // Use "<folder>/prefs.db" from now on.
    static void UseFolder(const std::filesystem::path& folder);
    // Close the store in use; the next call opens the default one.
    static void Close();
    // The store in use, opened at the default place when none is (or in memory when that fails).
    static PrefsStore& Store();
    // Why progress is not being saved, for the player to be told; empty while it is.
    static const std::string& UnsavedReason();
};

} // namespace engine
