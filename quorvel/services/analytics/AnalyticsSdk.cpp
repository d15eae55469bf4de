/*
 * Records level-progression events twice: first in the log, then as a JSON line appended to a
 * file. Each event is stamped, serialised and written in one pass, and the file is opened and
 * closed again for it, so no handle is held between events. The initialised flag belongs to the
 * running app, while the chosen folder is a process-wide static that outlasts any one app.
 * Recording an event does not consult the flag.
 */
#include "quorvel/services/analytics/AnalyticsSdk.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/runtime/App.h"

namespace Quorvel::Sdk {
namespace {

struct AnalyticsState : engine::AppSubsystem {
    explicit AnalyticsState(engine::App&) {}
    bool initialized = false;
};

// A function-local static is built on first use, so the folder can be set at any point of
// start-up. Empty means that no folder was chosen.
std::filesystem::path& ChosenFolder() {
    static std::filesystem::path folder;
    return folder;
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps only the part below one second: a count ending in 45007 ms leaves 7,
    // which the format pads to "007".
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 print as "2026-12".
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

// Appends one whole line; throws std::runtime_error naming the file when that fails.
void AppendLine(const std::filesystem::path& file, const std::string& line) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) throw std::runtime_error("cannot make the folder " + file.parent_path().string() + ": " + error.message());
    std::FILE* out = std::fopen(file.c_str(), "ab");
    if (!out) throw std::runtime_error("cannot open " + file.string());
    // A short write skips the flush, but the close below still runs, so the handle is released on
    // failure too.
    const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size() && std::fflush(out) == 0;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) throw std::runtime_error("cannot write " + file.string());
}

} // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the three enumerators.
    return "Unknown";
}

void AnalyticsSdk::Initialize() { engine::App::Current().Subsystem<AnalyticsState>().initialized = true; }

bool AnalyticsSdk::IsInitialized() {
    // TryCurrent lets this query answer false when no app runs.
    engine::App* app = engine::App::TryCurrent();
    return app && app->Subsystem<AnalyticsState>().initialized;
}

void AnalyticsSdk::NewProgressionEvent(ProgressionStatus status, std::string_view progression) {
    const char* statusName = ProgressionStatusName(status);
    engine::Log::Info(fmt::format("Analytics progression {}: {}", statusName, progression));
    // Names the store in the warning if StorePath itself throws, before a real path is known.
    std::string file = "the analytics store";
    // Building the record, finding the path and writing are all inside the try, so a failure in
    // any of them becomes a warning and does not reach the caller.
    try {
        const nlohmann::ordered_json record = {
            {"time", UtcNow()}, {"status", statusName}, {"progression", std::string(progression)}};
        const std::filesystem::path path = StorePath();
        file = path.string();
        AppendLine(path, record.dump() + "\n");
    } catch (const std::exception& error) {
        engine::Log::Warning(fmt::format("Analytics: the {} event for \"{}\" was not stored in {}: {}", statusName,
                                         progression, file, error.what()));
    }
}

void AnalyticsSdk::UseFolder(const std::filesystem::path& folder) { ChosenFolder() = folder; }

std::filesystem::path AnalyticsSdk::StorePath() {
    const std::filesystem::path& folder = ChosenFolder();
    if (!folder.empty()) return folder / kFileName;
    return engine::PrefsStore::DefaultPath(engine::Prefs::kAppFolder).parent_path() / kFileName;
}

} // namespace Quorvel::Sdk
