#pragma once
// PrefsStore: the device's preferences, a table from string keys to 32-bit ints, floats or strings
// kept in one SQLite file. Every set has reached the operating system when it returns, so a process
// killed at any moment loses no set that had completed; Sync makes the sets reach the device's storage
// too, so that they survive a power cut. The platform syncs when a scene load begins (as at every
// level end), when the app is paused and when it quits, and closing a store syncs it: waiting for
// storage on every set would stall a frame for as long as the flash takes. A store is never left
// corrupt, whenever the process or the power goes: at worst a power cut takes back the sets made since
// the last sync. Main thread only; any number of stores may be open.
//
// A file that is proven not to be a preferences store (not a database, corrupt, another schema) is
// renamed to "<file>.corrupt-<date>-<time>" with a warning in the log, and a fresh store is created
// in its place. A file that is merely busy, that this user may not open (its owner or mode) or that is
// on a failing disk is left as it is and PrefsError is thrown, so nothing is set aside that could
// still be read.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
struct PrefsConnection;
} // namespace detail

// A store that cannot be opened or written; the message names the file.
class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PrefsStore {
public:
    // The name of the file in the app's data folder.
    static constexpr std::string_view kFileName = "prefs.db";
    // The path of a store that lives in memory and is gone when it closes.
    static constexpr std::string_view kInMemory = ":memory:";

    // Opens the store at `file`, creating it and its folders when missing.
    explicit PrefsStore(std::filesystem::path file);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // True when the key holds a value of any type.
    bool HasKey(std::string_view key) const;
    // The stored value, or `defaultValue` when the key is absent or holds another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Store a value under the key, replacing whatever it held, whatever its type. Durable when it
    // returns; throws PrefsError when the value could not be written.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Makes every set so far reach the device's storage; nothing to do when none came since the last
    // sync. Throws PrefsError when the storage refuses.
    void Sync();

    // "<user data folder>/<appFolder>/prefs.db": the folder is $XDG_DATA_HOME when it is set to an
    // absolute path, else ~/.local/share. Throws PrefsError when no home folder can be found.
    static std::filesystem::path DefaultPath(std::string_view appFolder);

private:
    std::filesystem::path path_;
    std::unique_ptr<detail::PrefsConnection> db_;
    bool unsynced_ = false;  // a set has come since the last sync
};

} // namespace engine
