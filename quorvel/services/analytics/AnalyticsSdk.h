#pragma once
// AnalyticsSdk: our stand-in for an outside analytics service. It takes level-progression events,
// writes each to the log and appends it as one line of JSON to its own store, a file next to the
// preferences in the user's data folder:
//
//     <user data folder>/BalanceRunner/analytics.jsonl
//     {"time":"2026-12-23T01:20:00.125Z","status":"Start","progression":"0"}
//
// Each line is flushed before the call returns, so a crash loses no event that was recorded. Main
// thread only.

#include <filesystem>
#include <string_view>

namespace Quorvel::Sdk {

enum class ProgressionStatus { Start, Complete, Fail };

// "Start", "Complete" or "Fail".
const char* ProgressionStatusName(ProgressionStatus status);

class AnalyticsSdk {
public:
    // The store's file name in its folder.
    static constexpr std::string_view kFileName = "analytics.jsonl";

    AnalyticsSdk() = delete;

    // Starts the service for the running app; throws std::logic_error when no app runs.
    static void Initialize();
    // True once Initialize has run in the running app.
    static bool IsInitialized();

    // Records one progression event: the log line "Analytics progression <status>: <progression>" and
    // a line in the store. A store that cannot be written costs the line in the store only: a warning
    // names the file and the game goes on.
    static void NewProgressionEvent(ProgressionStatus status, std::string_view progression);

    // Keep the store in "<folder>/analytics.jsonl" from now on; an empty path returns to the default.
    static void UseFolder(const std::filesystem::path& folder);
    // The store's file: in the folder set by UseFolder, else in the preferences' folder. Throws
    // engine::PrefsError when the default is wanted and no home folder can be found.
    static std::filesystem::path StorePath();
};

} // namespace Quorvel::Sdk
