/*
 * Runs the app against a hidden SDL window, so that frames are really rendered and can be read
 * back without a display. Open joins or starts SDL's offscreen video driver, then makes the device
 * that the frame loop and pixel reads depend on. The Push calls only put events on SDL's queue;
 * the app receives them when RunFrames next pumps, before that frame runs. Without an open device,
 * pushes do nothing, RunFrames returns 0 and the reads throw.
 */
#include "engine/runtime/backends/OffscreenBackend.h"

#include <SDL.h>

#include <stdexcept>

#include "engine/runtime/App.h"
#include "engine/runtime/backends/SdlSurface.h"

namespace engine {

// Make one only after SDL's video has been initialised, because destroying it gives one
// initialisation back. Members are destroyed in reverse order, so the surface closes while video
// still runs.
struct OffscreenBackend::Device {
    explicit Device(App& app) : surface(app) {}

    VideoSubsystem video;  // outlives the surface
    SdlSurface surface;
};

OffscreenBackend::OffscreenBackend(App& app, double frameTime) : app_(app), frameTime_(frameTime) {}

OffscreenBackend::~OffscreenBackend() = default;

bool OffscreenBackend::Open(int width, int height) {
    if (device_) {
        error_ = "the offscreen surface is open already";
        return false;
    }
    // SDL has one video driver per process, so a running one can only be joined if it is the
    // offscreen one. SDL counts initialisations; the extra one taken here balances the quit made
    // by the device.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::string(driver) != "offscreen") {
            error_ = std::string("SDL's video already runs on the \"") + (driver ? driver : "?") + "\" driver";
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = SDL_GetError();
            return false;
        }
    } else {
        // Chosen for this process only, and only for this initialisation: a window opened later
        // picks its driver as usual.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        const int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
        // Reset before the result is looked at, so a failed start does not leave the hint set
        // either.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (failed != 0) {
            error_ = std::string("SDL's offscreen video driver is not available: ") + SDL_GetError();
            return false;
        }
    }
    // From here the device owns the video reference, so a failed surface open releases it on
    // return. The member is assigned only after success, which leaves Open free to be tried again.
    auto device = std::make_unique<Device>(app_);
    if (!device->surface.Open("offscreen", width, height, SDL_WINDOW_HIDDEN, error_)) return false;
    device_ = std::move(device);
    KeepDriverLoaded();
    return true;
}

void OffscreenBackend::KeepDriverLoaded() {
    // Loading the GL driver (Mesa with its LLVM) takes far longer than making a context, and tests
    // and tools open surface after surface: one reference on the video subsystem and on the GL
    // library is kept for the rest of the process, so later surfaces reuse the loaded driver.
    static const bool kept = [] {
        // These references are deliberately never released. After the first successful Open, video
        // therefore stays initialised and later calls join the running driver.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_LoadLibrary(nullptr);
        return true;
    }();
    (void)kept;
}

int OffscreenBackend::RunFrames(int count) {
    int run = 0;
    // Quit is tested before pumping, so a request raised by a pumped event still gets this frame
    // and ends the loop afterwards.
    while (device_ && run < count && !app_.QuitRequested()) {
        device_->surface.PumpEvents();
        device_->surface.UpdateScreen();
        app_.Frame(frameTime_);
        ++run;
    }
    return run;
}

bool OffscreenBackend::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Zero frames means the device is closed or quit was requested. The condition is tested
        // after each frame, so one that already holds still costs a frame, and a limit of 0
        // returns false without testing it.
        if (RunFrames(1) == 0) return false;
        if (done()) return true;
    }
    return false;
}

Image OffscreenBackend::ReadPixels() {
    if (!device_) throw std::runtime_error("The offscreen backend is not open: " + error_);
    return app_.Subsystem<RenderSystem>().ReadPixels();
}

void OffscreenBackend::Screenshot(const std::string& path) {
    if (!device_) throw std::runtime_error("The offscreen backend is not open: " + error_);
    app_.Subsystem<RenderSystem>().SaveScreenshot(path);
}

namespace {

Uint32 WindowId(SDL_Window* window) { return window ? SDL_GetWindowID(window) : 0; }

} // namespace

void OffscreenBackend::PushMouseMotion(int x, int y) {
    if (!device_) return;
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId(device_->surface.Window());
    event.motion.x = x;
    event.motion.y = y;
    // SDL copies the event into its queue, so a local is enough.
    SDL_PushEvent(&event);
}

void OffscreenBackend::PushMouseButton(bool down, int x, int y, int button) {
    if (!device_) return;
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId(device_->surface.Window());
    event.button.button = static_cast<Uint8>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the window coordinates of
// mouse events; they are passed on unscaled.
void OffscreenBackend::PushFinger(bool down, long long fingerId, float x, float y) {
    if (!device_) return;
    SDL_Event event{};
    event.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = fingerId;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = down ? 1.0f : 0.0f;
    SDL_PushEvent(&event);
}

void OffscreenBackend::PushFingerMotion(long long fingerId, float x, float y) {
    if (!device_) return;
    SDL_Event event{};
    event.type = SDL_FINGERMOTION;
    // The same touch device id as in PushFinger, so a press, its moves and its release with one
    // finger id form one touch.
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = fingerId;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

} // namespace engine
