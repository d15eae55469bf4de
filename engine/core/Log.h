#pragma once
// The engine's log: information, warning and error lines, delivered to every attached sink.
// The console sink is attached by default; tests attach a LogCapture to read what was written.
//
// Any thread may write: one line is delivered whole to every sink before the next, sinks are called
// one at a time, and a sink may itself write (that line follows at once). Writing allocates and
// takes a lock, so the audio device's callback must not log.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    // Write a line at a level. Info and Warning carry the fixed texts gameplay code gives.
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Attaches a sink until the connection goes. Sinks run in the order attached.
    [[nodiscard]] static ScopedConnection AddSink(Sink sink);

    // Turn the console sink off or on (tests that expect errors keep the console quiet).
    static void SetConsoleEnabled(bool enabled);
};

// Records every line written while it lives; lines are also still written to the console
// unless the capture was made quiet.
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    // The texts alone, in order, optionally of one level.
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    // True when some line of the level contains the fragment.
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    ScopedConnection sink_;
    bool quiet_ = true;
    bool consoleWas_ = true;
};

} // namespace engine
