// The scale demo: the balance scale on a runner standing on the road, with items of every kind
// dropped into its pans, so that the tilt, the fail and the falling parts can be watched. The scale
// raises its fail on a bus of the demo's own, with no level flow or menus around it.
// `scale_demo --help` lists the flags; the exit status is non-zero when the run logged an error.

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/backends/HeadlessBackend.h"
#include "engine/backends/OffscreenBackend.h"
#include "engine/backends/WindowBackend.h"
#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/demo/DemoBus.h"

namespace {

struct Options {
    bool offscreen = false;
    int frames = 0;  // 0: the window runs until it is closed
    std::string screenshot;
    std::string assets;
};

constexpr int kDefaultFrames = 600;

// Draws with no display; the last frame goes to the screenshot when one is asked for.
void RunOffscreen(engine::App& app, const Options& options) {
    engine::OffscreenBackend offscreen(app);
    if (!offscreen.Open()) throw std::runtime_error(fmt::format("No offscreen GL: {}", offscreen.Error()));
    offscreen.RunFrames(options.frames > 0 ? options.frames : kDefaultFrames);
    if (!options.screenshot.empty()) offscreen.Screenshot(options.screenshot);
}

// A window when there is a display; without one, offscreen for a picture, else headless.
void Run(engine::App& app, const Options& options) {
    if (options.offscreen) return RunOffscreen(app, options);
    std::string noDisplay;
    {
        engine::WindowBackend window(app);
        if (window.Open("Balance Runner: scale demo")) {
            if (options.frames == 0 && options.screenshot.empty()) return window.Run();
            const int frames = options.frames > 0 ? options.frames : kDefaultFrames;
            for (int frame = 0; frame < frames; ++frame) {
                if (frame == frames - 1 && !options.screenshot.empty()) window.CaptureScreenshot(options.screenshot);
                if (!window.RunFrame()) break;
            }
            return;
        }
        noDisplay = window.Error();
    }
    engine::Log::Info(fmt::format("No display available ({}).", noDisplay));
    if (!options.screenshot.empty()) return RunOffscreen(app, options);
    engine::HeadlessBackend(app).RunFrames(options.frames > 0 ? options.frames : kDefaultFrames);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App cli("The balance scale with items dropped into its pans until it tips, and again.", "scale_demo");
    cli.add_flag("--offscreen", options.offscreen, "Draw with no display (SDL's offscreen driver)");
    cli.add_option("--frames", options.frames,
                   fmt::format("Run this many frames, then stop (default: until the window is closed; {} offscreen, "
                               "headless or with --screenshot)",
                               kDefaultFrames))
        ->check(CLI::Range(1, 10'000'000));
    cli.add_option("--screenshot", options.screenshot,
                   "Write the last frame to this PNG file; with no display it is drawn offscreen");
    cli.add_option("--assets", options.assets, "The assets folder (default: as the runner finds it)");
    CLI11_PARSE(cli, argc, argv);
    try {
        engine::UseAssetRoot(options.assets);
    } catch (const engine::LoadError& error) {
        std::fprintf(stderr, "scale_demo: %s\n", error.what());
        return 2;
    }
    int errors = 0;
    engine::ScopedConnection counter = engine::Log::AddSink([&errors](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) ++errors;
    });
    engine::App app;
    try {
        RegisterGameplayTypes();
        DemoBus bus;
        engine::SceneManager::LoadScene("ScaleDemo", engine::LoadSceneMode::Single);
        Run(app, options);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
    app.Shutdown();
    counter.Disconnect();
    if (errors > 0) {
        std::fprintf(stderr, "scale_demo: the run logged %d error%s\n", errors, errors == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
