/*
 * Delivers log lines to the console and then to the attached sinks, all under one process-wide
 * lock. The sinks, their order and the console switch live in a single LogState, which each entry
 * point fetches through State(). LogCapture is itself a client of AddSink: it stores the lines it
 * receives and, when quiet, silences the console for its lifetime.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct SinkTag {};

struct LogState {
    // Recursive, so that a sink may write; sinks of one line are called under it, one at a time.
    std::recursive_mutex mutex;
    HandleTable<Log::Sink, SinkTag> sinks;
    // The table reuses freed slots, so slot order is not attach order. With A and B in slots 0 and
    // 1, removing A and adding C puts C in slot 0, yet this list reads B, C.
    std::vector<Handle<SinkTag>> order;
    bool console = true;
    // Connections watch this token and skip their disconnect once it expires, so it must live as
    // long as the sinks do.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

LogState& State() {
    // Never destroyed: threads and static destructors may still write while the process ends.
    static LogState* state = new LogState;
    return *state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}

} // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    // Copied because a string_view need not end in a zero byte, which the "%s" below relies on.
    const LogLine line{level, std::string(text)};
    const std::lock_guard lock(state.mutex);
    if (state.console) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        std::fprintf(out, "%s%s\n", Prefix(level), line.text.c_str());
        // Flushed per line, so the text is out even if the process crashes next.
        std::fflush(out);
    }
    // A sink may attach or detach sinks while it runs: walk the order as it was, skipping any removed.
    const std::vector<Handle<SinkTag>> order = state.order;
    // A removed sink's handle no longer matches its slot and Get returns null. A sink added during
    // the walk starts with the next line. If sink A writes "y" while handling "x", the later sink
    // B receives "y" first.
    for (const auto handle : order)
        if (Log::Sink* sink = state.sinks.Get(handle)) (*sink)(line);
}

ScopedConnection Log::AddSink(Sink sink) {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    const auto handle = state.sinks.Add(std::move(sink));
    state.order.push_back(handle);
    return ScopedConnection(state.lifetime, [handle] {
        LogState& state = State();
        const std::lock_guard lock(state.mutex);
        if (state.sinks.Remove(handle)) std::erase(state.order, handle);
    });
}

void Log::SetConsoleEnabled(bool enabled) {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    state.console = enabled;
}

// Nested quiet captures must end in reverse order: the outer saves true, the inner saves false,
// and each puts back what it saw.
LogCapture::LogCapture(bool quiet) : quiet_(quiet), consoleWas_(State().console) {
    // The sink holds `this`, so a capture must stay at one address.
    sink_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
    if (quiet_) Log::SetConsoleEnabled(false);
}

LogCapture::~LogCapture() {
    // Takes the log's lock, so a line being delivered on another thread finishes before lines_ is
    // destroyed.
    sink_.Disconnect();
    if (quiet_) Log::SetConsoleEnabled(consoleWas_);
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (const LogLine& line : lines_) out.push_back(line.text);
    return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogLine& line : lines_)
        if (line.level == level) out.push_back(line.text);
    return out;
}

// The match is case-sensitive, and an empty fragment matches as soon as one line exists.
bool LogCapture::Contains(std::string_view fragment) const {
    for (const LogLine& line : lines_)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const LogLine& line : lines_)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace engine
