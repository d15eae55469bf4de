#include "engine/backends/WindowBackend.h"

#include <cstdlib>

#include <SDL.h>

#include <optional>

#include "engine/runtime/App.h"
#include "engine/backends/GlAttachment.h"
#include "engine/backends/SdlPlatform.h"

namespace engine {

struct WindowBackend::Device {
    Device(App& app, const std::string& title, int width, int height)
        : platform(app, title, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI) {}

    VideoSubsystem video;  // outlives the window
    SdlPlatform platform;
    std::optional<GlAttachment> renderer;  // goes first, while the window's context lives
    Uint64 lastCounter = 0;
    Uint64 deadline = 0;  // when the next frame is due under the frame-rate target; 0: none yet
    int swapInterval = -2;  // none applied yet
};

WindowBackend::WindowBackend(App& app) : app_(app) {}

WindowBackend::~WindowBackend() = default;

bool WindowBackend::Open(const std::string& title, int width, int height) {
    if (device_) {
        error_ = "the window is open already";
        return false;
    }
#if defined(__linux__) && !defined(__ANDROID__)
    // With no display named SDL probes for one all the same, and the Wayland library it tries prints
    // "XDG_RUNTIME_DIR is invalid or not set" on every headless run. A driver asked for by name
    // (SDL_VIDEODRIVER) is still tried.
    const auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && !named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
        error_ = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    auto device = std::make_unique<Device>(app_, title, width, height);
    if (!device->video.Start(nullptr, error_)) return false;
    // With no display SDL falls back to drivers that show nothing; a window there is no window.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && (driver == "offscreen" || driver == "dummy")) {
        error_ = "only SDL's \"" + driver + "\" video driver is available";
        return false;
    }
    // Touch screens report fingers; the mouse is handled as a finger of its own, not made into touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!device->platform.Start(error_)) return false;
    device->renderer.emplace(app_, device->platform);
    device->lastCounter = SDL_GetPerformanceCounter();
    device_ = std::move(device);
    StartSound();
    return true;
}

void WindowBackend::Pace() {
    const int target = app_.TargetFrameRate();
    if (device_->swapInterval != 0 || target <= 0) {
        device_->deadline = 0;
        return;
    }
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / static_cast<Uint64>(target);
    Uint64 now = SDL_GetPerformanceCounter();
    // Deadlines advance by whole periods, so the rate holds on average; after a long stall the
    // schedule starts afresh rather than racing to catch up.
    if (device_->deadline == 0 || now > device_->deadline + period) {
        device_->deadline = now + period;
        return;
    }
    while (now < device_->deadline) {
        const double left = double(device_->deadline - now) / double(frequency);
        // The system's sleep overshoots by up to a millisecond or so; the rest is waited out closely.
        SDL_Delay(left > 0.002 ? static_cast<Uint32>((left - 0.001) * 1000.0) : 0);
        now = SDL_GetPerformanceCounter();
    }
    device_->deadline += period;
}

bool WindowBackend::RunFrame() {
    if (!device_) return false;
    Device& d = *device_;
    d.platform.NewFrame();
    if (app_.QuitRequested()) return false;

    const int interval = app_.VSyncCount() > 0 ? 1 : 0;
    if (interval != d.swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        d.swapInterval = interval;
    }
    Pace();

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    const double measured = double(start - d.lastCounter) / double(frequency);
    const double delta = frameTimes_ ? frameTimes_(measured) : measured;
    d.lastCounter = start;
    app_.Frame(delta);
    const double work = double(SDL_GetPerformanceCounter() - start) / double(frequency);
    d.platform.Present();
    Report(delta, work);
    return !app_.QuitRequested();
}

void WindowBackend::Run() {
    while (RunFrame()) {
    }
}

} // namespace engine
