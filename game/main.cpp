// The game's entry point: a window when there is a display, otherwise a short headless run.

#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/runtime/backends/HeadlessBackend.h"
#include "engine/runtime/backends/WindowBackend.h"

int main() {
    engine::App app;
    app.SetTargetFrameRate(60);
    app.SetVSyncCount(0);
    engine::WindowBackend window(app);
    if (window.Open("Balance Runner")) {
        window.Run();
    } else {
        engine::Log::Info(fmt::format("No display available ({}); running headless.", window.Error()));
        const int frames = engine::HeadlessBackend(app).RunFrames(120);
        engine::Log::Info(fmt::format("Headless run finished after {} frames ({:.2f} s of game time).", frames,
                                      engine::Time::GameTime()));
    }
    app.Shutdown();
    return 0;
}
