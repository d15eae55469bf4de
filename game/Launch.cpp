/*
 * Turns a command line into one run of the game and an exit status. Flags are read into an options
 * record, the asset root and a replay's record are settled, and then an App is built and driven by
 * a window, an offscreen or a headless backend. Recorder, replayer and bot attach to that App
 * before the game's own start callback runs, and report once the frames are done. Failures inside
 * the run are logged as errors, and a sink counts them to decide the status. Teardown order
 * matters: the App must be gone before its temporary preferences folder is deleted, and the
 * counter is detached last.
 */
#include "game/Launch.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#ifndef __EMSCRIPTEN__
#include <CLI/CLI.hpp>
#endif
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/backends/OffscreenBackend.h"
#include "engine/backends/WindowBackend.h"
#include "engine/scene/AssetFiles.h"
#ifndef __EMSCRIPTEN__
#include "game/CommandLine.h"
#endif
#include "game/bot/LevelDriver.h"
#include "game/replay/Recorder.h"
#include "game/replay/Replayer.h"
#include "quorvel/services/analytics/AnalyticsSdk.h"
#ifdef BR_INSPECTOR
#include "engine/inspector/Inspector.h"
#endif

namespace {

using namespace engine;

// An unset flag leaves its default here, and the code below reads 0 or an empty string as "not
// given". The range checks in Parse start at 1 for `frames` and `level`, so a 0 typed by the user
// is refused and cannot be confused with that.
struct Options {
    bool offscreen = false;
    int frames = 0;  // 0: the window runs until it is closed
    std::string screenshot;
    std::string assets;
    int level = 0;  // 0: the stored one
    bool bot = false;
    std::string record;
    std::string replay;
};

// The page starts the game with no command line: nothing it runs can ask for a bot, a recording or a
// replay, so the browser's build leaves their code out.
#ifdef __EMSCRIPTEN__
constexpr bool kTakesPlays = false;
#else
// Tested with `if constexpr` in Launch. Launch is no template, so the branches that are dropped
// must still compile in both builds.
constexpr bool kTakesPlays = true;
#endif

// Both numbers are also formatted into the help of --frames, so the text follows a change made
// here.
constexpr int kDefaultFrames = 600;
constexpr int kHeadlessFrames = 120;
// A bot's play or a replay runs headless until it is over, at most this long.
constexpr int kLongestRun = 10'000'000;

// Fills `options` from the command line; returns the exit status when the run should end here
// (after --help, or a flag that is wrong).
#ifdef __EMSCRIPTEN__
// The page starts the game with no command line, so the browser's build carries no parser for one.
std::optional<int> Parse(int argc, char**, const LaunchInfo& info, Options&) {
    if (argc <= 1) return std::nullopt;
    std::fprintf(stderr, "%s: the browser build takes no flags\n", info.program.c_str());
    return 2;
}
#else
// Each flag is bound by reference to a field of `options`, which the parser fills directly; there
// is no copying step afterwards.
std::optional<int> Parse(int argc, char** argv, const LaunchInfo& info, Options& options) {
    CLI::App cli(info.description, info.program);
    cli.add_flag("--offscreen", options.offscreen,
                 "Draw with no display (SDL's offscreen driver) and report the frame rate reached");
    cli.add_option("--frames", options.frames,
                   fmt::format("Run this many frames, then stop (default: until the window is closed; {} offscreen "
                               "or with --screenshot; {} headless)",
                               kDefaultFrames, kHeadlessFrames))
        ->check(CLI::Range(1, 10'000'000));
    cli.add_option("--screenshot", options.screenshot,
                   "Write the last frame to this PNG file; with no display it is drawn offscreen")
        ->check(command_line::PngPath());
    cli.add_option("--assets", options.assets,
                   "The assets folder (default: $BR_ASSETS, else an assets folder beside the executable or above "
                   "it, else the source tree's)");
    // A program that plays no levels does not register these flags, so the parser rejects them as
    // unknown and their fields keep the defaults that switch the features off.
    if (info.playsLevels) {
        CLI::Option* level =
            cli.add_option("--level", options.level,
                           "Play this level (1 is the first) as on a fresh installation: the preferences live in a "
                           "temporary folder, so the player's own progress is neither read nor changed")
                ->check(command_line::WholeNumber(1, 1'000'000));
        CLI::Option* bot = cli.add_flag("--bot", options.bot,
                                        "The bot plays the level through the touch input, from its first press to its "
                                        "outcome; the run then prints what it got and ends (in temporary preferences)");
        CLI::Option* record = cli.add_option("--record", options.record,
                                             "Record the play to this file when the run ends: its touches by frame, "
                                             "frame times, seeds, levels and outcomes, and the build's identity");
        // A replay cannot be combined with a chosen level, the bot or a new recording; the option
        // pointers above are kept to declare that. --frames, --offscreen and --screenshot may
        // still go with it.
        cli.add_option("--replay", options.replay,
                       "Play a recorded play back (headless, offscreen or in the window) and check that every frame "
                       "is as it was recorded; a file from another build, or damaged, is refused")
            ->check(CLI::ExistingFile)
            ->excludes(level)
            ->excludes(bot)
            ->excludes(record);
    }
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help arrives here as an exception too. `exit` prints the help or the complaint and
        // returns the matching status: 0 for help, nonzero for a wrong flag.
        return cli.exit(error);
    }
    return std::nullopt;
}
#endif

// The frames a run takes when --frames does not say: a bot's play or a replay goes on until it is over.
int FramesFor(const Options& options, int otherwise) {
    // An explicit count wins even over a bot or a replay: --bot --frames 50 gives 50, --bot alone
    // gives kLongestRun, and neither gives `otherwise`.
    if (options.frames > 0) return options.frames;
    return options.bot || !options.replay.empty() ? kLongestRun : otherwise;
}

// What decides each frame's time when it is not the backend's own: a replay's recorded times.
using FrameTimes = std::function<double(double)>;

// Throws when no GL context can be opened; Launch catches that and logs it, so the run ends with
// status 1. `frameTimes` is empty unless a play is being replayed.
void RunOffscreen(App& app, const Options& options, const FrameTimes& frameTimes, int width, int height) {
    OffscreenBackend offscreen(app);
    if (!offscreen.Open(width, height)) throw std::runtime_error(fmt::format("No offscreen GL: {}", offscreen.Error()));
    offscreen.SetFrameTimes(frameTimes);
    // The clock starts after the context is open and stops before the screenshot is written, so
    // the reported rate covers the frames alone.
    const auto start = std::chrono::steady_clock::now();
    const int frames = offscreen.RunFrames(FramesFor(options, kDefaultFrames));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const RenderStats& stats = app.Subsystem<RenderSystem>().Stats();
    Log::Info(fmt::format("Offscreen: {} frames at {} x {} in {:.2f} s: {:.1f} frames per second; {} draw calls, {} "
                          "triangles per frame",
                          frames, app.ScreenWidth(), app.ScreenHeight(), seconds, frames / seconds, stats.drawCalls,
                          stats.triangles));
    if (!options.screenshot.empty()) offscreen.Screenshot(options.screenshot);
}

void RunWindow(WindowBackend& window, const Options& options) {
    // --frames 50 gives 50; a screenshot without --frames gives 600, since it needs a last frame;
    // neither gives 0, which hands the loop to the window.
    const int frames = options.frames > 0 ? options.frames : options.screenshot.empty() ? 0 : kDefaultFrames;
    if (frames == 0) {
        window.Run();
        return;
    }
    for (int frame = 0; frame < frames; ++frame) {
        // The capture is requested before the frame it should show is run: of 600 frames, ahead of
        // the one with index 599.
        if (frame == frames - 1 && !options.screenshot.empty()) window.CaptureScreenshot(options.screenshot);
        if (!window.RunFrame()) break;
    }
}

// With no display a picture can still be drawn offscreen; frames alone run headless.
void RunWithoutDisplay(App& app, const Options& options, const std::string& why, const FrameTimes& frameTimes,
                       int width, int height) {
    // The offscreen path falls back on kDefaultFrames, the headless one below on the shorter
    // kHeadlessFrames. The size is used by the offscreen path alone.
    if (!options.screenshot.empty()) {
        Log::Info(fmt::format("No display available ({}); drawing offscreen for the screenshot.", why));
        RunOffscreen(app, options, frameTimes, width, height);
        return;
    }
    Log::Info(fmt::format("No display available ({}); running headless.", why));
    HeadlessBackend headless(app);
    headless.SetFrameTimes(frameTimes);
    const int frames = headless.RunFrames(FramesFor(options, kHeadlessFrames));
    Log::Info(fmt::format("Headless run finished after {} frames ({:.2f} s of game time).", frames, Time::GameTime()));
}

// A folder of its own for a run's preferences and analytics, removed with what is in it at the end.
class ScratchPreferences {
public:
    ScratchPreferences() {
        // mkdtemp replaces the six X's in place and creates the folder, so it needs a writable
        // string, and the path is usable only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "runner-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
        folder_ = pattern;
        Prefs::UseFolder(folder_);
        Quorvel::Sdk::AnalyticsSdk::UseFolder(folder_);
    }
    ~ScratchPreferences() {
        // Preferences and analytics are taken off the folder before it is deleted. The overload
        // with an error code keeps a failed removal from throwing out of the destructor.
        Prefs::Close();
        Quorvel::Sdk::AnalyticsSdk::UseFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // A copy would delete the folder while the other object still used it.
    ScratchPreferences(const ScratchPreferences&) = delete;
    ScratchPreferences& operator=(const ScratchPreferences&) = delete;

private:
    std::filesystem::path folder_;
};

// The recorded play in `path`, refused (with why) when it is damaged or not this build's. (The
// browser's build, which takes no flags, never calls it.)
[[maybe_unused]] replay::PlayRecord ReadReplay(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // A file that could not be opened is caught here. An empty one is not: inserting no characters
    // sets the fail bit on `text`, not on `file`, so ReadPlayRecord receives an empty text.
    if (!file) throw LoadError(fmt::format("{}: cannot be read", path));
    replay::PlayRecord record = replay::ReadPlayRecord(text.str(), path);
    replay::CheckPlayable(record, path);
    return record;
}

} // namespace

// Returns 0 for a run with no logged error, 1 when there was at least one, and 2 when the assets
// or the replay are refused before an App exists; otherwise the status Parse gave.
int Launch(int argc, char** argv, const LaunchInfo& info, const std::function<void()>& start) {
    Options options;
    if (const std::optional<int> status = Parse(argc, argv, info, options)) return *status;
    std::optional<replay::PlayRecord> recorded;
    try {
        engine::UseAssetRoot(options.assets);
        if constexpr (kTakesPlays)
            if (!options.replay.empty()) recorded = ReadReplay(options.replay);
    } catch (const engine::LoadError& error) {
        std::fprintf(stderr, "%s: %s\n", info.program.c_str(), error.what());
        return 2;
    }
    int errors = 0;
    // Lives outside the App's block, so errors logged during shutdown count too. The sink holds a
    // reference to `errors`, which is declared first and so outlives it.
    engine::ScopedConnection counter = engine::Log::AddSink([&errors](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) ++errors;
    });
    std::optional<ScratchPreferences> scratch;
    // Set up before the App and before the level is stored, so both use the temporary folder.
    // --record by itself does not ask for one: such a run keeps the player's own preferences.
    if (options.level > 0 || options.bot || recorded) scratch.emplace();
    {
        engine::App app;
        app.SetTargetFrameRate(60);
        app.SetVSyncCount(0);
        // A play that is recorded or replayed is the game's alone: the inspector's edits are not in it.
#ifdef BR_INSPECTOR
        if (options.record.empty() && !recorded) app.Subsystem<engine::Inspector>();
#endif
        // Declared after `app`, so they are destroyed before it on leaving the block.
        std::unique_ptr<replay::Replayer> replayer;
        std::unique_ptr<replay::Recorder> recorder;
        std::unique_ptr<bot::LevelDriver> driver;
        FrameTimes frameTimes;
        // Offscreen pictures and the window take the recorded screen's size.
        int width = 540, height = 960;
        try {
            // The flag counts from 1 and the stored value from 0: --level 3 stores 2. It has to be
            // stored before `start` runs.
            if (options.level > 0) Prefs::SetInt("Level", options.level - 1);
            if constexpr (kTakesPlays) {
                if (recorded) {
                    // The size is read before the record is moved into the replayer. A record with
                    // no screens keeps 540 x 960. After the move `recorded` still tests true,
                    // though its contents are gone.
                    if (!recorded->screens.empty()) {
                        width = recorded->screens.front().width;
                        height = recorded->screens.front().height;
                    }
                    replayer = std::make_unique<replay::Replayer>(app, std::move(*recorded));
                    // Ignores the time the backend measured. It refers to the `replayer` variable
                    // itself, so it must not be called after this block ends.
                    frameTimes = [&replayer](double) { return replayer->NextFrameTime(); };
                }
                if (!options.record.empty()) recorder = std::make_unique<replay::Recorder>(app);
                if (options.bot) driver = std::make_unique<bot::LevelDriver>(app, bot::MakeBot());
            }
            start();
            if (options.offscreen) {
                RunOffscreen(app, options, frameTimes, width, height);
            } else {
                // Carries the reason out of the inner scope, so that the window is destroyed
                // before another backend takes over the App.
                std::string noDisplay;
                {
                    engine::WindowBackend window(app);
                    if (window.Open(info.windowTitle, width, height)) {
                        // Replayed times go in unchanged. While recording, measured times are
                        // rounded before the game sees them, so the play and its record agree:
                        // 0.016683 s becomes 0.0167. With neither, the window keeps its own times.
                        if (frameTimes) window.SetFrameTimes(frameTimes);
                        // Times to a tenth of a millisecond keep a recording short; the play is no different for it.
                        else if (recorder) window.SetFrameTimes([](double measured) { return std::round(measured * 1e4) / 1e4; });
                        RunWindow(window, options);
                    } else {
                        noDisplay = window.Error();
                    }
                }
                if (!noDisplay.empty()) RunWithoutDisplay(app, options, noDisplay, frameTimes, width, height);
            }
            // Reached only when the run threw nothing, so an exception above also skips saving the
            // recording.
            if constexpr (kTakesPlays) {
                if (recorder) {
                    recorder->Save(options.record);
                    const replay::PlayRecord record = recorder->Record();
                    Log::Info(fmt::format("Recorded {} frames, {} input events and {} level{} to {}", record.Frames(),
                                          record.events.size(), record.levels.size(), record.levels.size() == 1 ? "" : "s",
                                          options.record));
                }
                // An unfinished play is logged as an error and makes the status 1; a finished one
                // prints its result to standard output, apart from the log.
                if (driver) {
                    if (!driver->Over())
                        Log::Error("The bot's play was not over when the run ended (give more --frames, or none)");
                    else
                        fmt::print("{}: {}\n", driver->GetPlayer().Name(), bot::Describe(driver->Result()));
                }
                if (replayer) {
                    // A difference from the recording is logged as an error, so the exit status
                    // alone tells whether the replay matched.
                    const replay::Replayer::Report report = replayer->Compare();
                    if (report.same)
                        Log::Info(fmt::format("{}: {}", options.replay, report.text));
                    else
                        Log::Error(fmt::format("{}: {}", options.replay, report.text));
                }
            }
        } catch (const std::exception& error) {
            // Logged rather than passed on, so that the counter sees it and the teardown below
            // still runs.
            engine::Log::Error(error.what());
        }
        // The driver was built on `app`, so it goes before the shutdown. Replayer and recorder
        // stay until the end of the block, after Shutdown but before the App's destructor.
        driver.reset();
        app.Shutdown();
    }
    // The App is destroyed by now, so whatever it stored while shutting down went into the folder
    // this removes.
    scratch.reset();
    counter.Disconnect();
    if (errors > 0) {
        std::fprintf(stderr, "%s: the run logged %d error%s\n", info.program.c_str(), errors, errors == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
