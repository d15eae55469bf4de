#include "game/Launch.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#ifndef __EMSCRIPTEN__
#include <CLI/CLI.hpp>
#endif
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/backends/OffscreenBackend.h"
#include "engine/backends/WindowBackend.h"
#include "engine/scene/AssetFiles.h"
#ifndef __EMSCRIPTEN__
#include "game/CommandLine.h"
#endif
#ifdef BR_INSPECTOR
#include "engine/inspector/Inspector.h"
#endif

namespace {

using namespace engine;

struct Options {
    bool offscreen = false;
    int frames = 0;  // 0: the window runs until it is closed
    std::string screenshot;
    std::string assets;
};

constexpr int kDefaultFrames = 600;
constexpr int kHeadlessFrames = 120;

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
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    return std::nullopt;
}
#endif

void RunOffscreen(App& app, const Options& options) {
    OffscreenBackend offscreen(app);
    if (!offscreen.Open()) throw std::runtime_error(fmt::format("No offscreen GL: {}", offscreen.Error()));
    const auto start = std::chrono::steady_clock::now();
    const int frames = offscreen.RunFrames(options.frames > 0 ? options.frames : kDefaultFrames);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const RenderStats& stats = app.Subsystem<RenderSystem>().Stats();
    Log::Info(fmt::format("Offscreen: {} frames at {} x {} in {:.2f} s: {:.1f} frames per second; {} draw calls, {} "
                          "triangles per frame",
                          frames, app.ScreenWidth(), app.ScreenHeight(), seconds, frames / seconds, stats.drawCalls,
                          stats.triangles));
    if (!options.screenshot.empty()) offscreen.Screenshot(options.screenshot);
}

void RunWindow(WindowBackend& window, const Options& options) {
    const int frames = options.frames > 0 ? options.frames : options.screenshot.empty() ? 0 : kDefaultFrames;
    if (frames == 0) {
        window.Run();
        return;
    }
    for (int frame = 0; frame < frames; ++frame) {
        if (frame == frames - 1 && !options.screenshot.empty()) window.CaptureScreenshot(options.screenshot);
        if (!window.RunFrame()) break;
    }
}

// With no display a picture can still be drawn offscreen; frames alone run headless.
void RunWithoutDisplay(App& app, const Options& options, const std::string& why) {
    if (!options.screenshot.empty()) {
        Log::Info(fmt::format("No display available ({}); drawing offscreen for the screenshot.", why));
        RunOffscreen(app, options);
        return;
    }
    Log::Info(fmt::format("No display available ({}); running headless.", why));
    const int frames = HeadlessBackend(app).RunFrames(options.frames > 0 ? options.frames : kHeadlessFrames);
    Log::Info(fmt::format("Headless run finished after {} frames ({:.2f} s of game time).", frames, Time::GameTime()));
}

} // namespace

int Launch(int argc, char** argv, const LaunchInfo& info, const std::function<void()>& start) {
    Options options;
    if (const std::optional<int> status = Parse(argc, argv, info, options)) return *status;
    try {
        engine::UseAssetRoot(options.assets);
    } catch (const engine::LoadError& error) {
        std::fprintf(stderr, "%s: %s\n", info.program.c_str(), error.what());
        return 2;
    }
    int errors = 0;
    engine::ScopedConnection counter = engine::Log::AddSink([&errors](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) ++errors;
    });
    engine::App app;
    app.SetTargetFrameRate(60);
    app.SetVSyncCount(0);
#ifdef BR_INSPECTOR
    app.Subsystem<engine::Inspector>();
#endif
    try {
        start();
        if (options.offscreen) {
            RunOffscreen(app, options);
        } else {
            std::string noDisplay;
            {
                engine::WindowBackend window(app);
                if (window.Open(info.windowTitle))
                    RunWindow(window, options);
                else
                    noDisplay = window.Error();
            }
            if (!noDisplay.empty()) RunWithoutDisplay(app, options, noDisplay);
        }
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
    app.Shutdown();
    counter.Disconnect();
    if (errors > 0) {
        std::fprintf(stderr, "%s: the run logged %d error%s\n", info.program.c_str(), errors, errors == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
