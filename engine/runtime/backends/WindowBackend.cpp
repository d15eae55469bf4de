/*
 * Drives the app in real time from an SDL window. Open acquires video, window and context in that
 * order and adds a render hook that clears the frame. Each RunFrame then drains events, applies
 * vertical sync and size changes, waits if a frame rate is targeted, runs the app's frame with the
 * measured time and presents it. Run repeats this until RunFrame reports a stop, which it does at
 * once if nothing was opened.
 */
#include "engine/runtime/backends/WindowBackend.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"

namespace engine {

struct WindowBackend::Device {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Uint64 lastCounter = 0;
    int swapInterval = -2;  // none applied yet

    // The context goes before its window and video is quit last. The null checks let a partly
    // built device be destroyed, which is how the early returns in Open clean up.
    ~Device() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

WindowBackend::WindowBackend(App& app) : app_(app) {}

WindowBackend::~WindowBackend() {
    // The hook captures this backend and uses its device, so it must be gone before the members
    // are. Zero means none was added.
    if (renderHook_) app_.RemoveHook(renderHook_);
}

bool WindowBackend::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    auto device = std::make_unique<Device>();
    // With no display SDL falls back to drivers that show nothing; a window there is no window.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A driver named in the environment counts as a deliberate choice and is accepted even if it
    // shows nothing.
    if (!SDL_getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
        error_ = "only SDL's \"" + driver + "\" video driver is available";
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    device->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!device->window) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    device->context = SDL_GL_CreateContext(device->window);
    if (!device->context) {
        error_ = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    device_ = std::move(device);
    // Timing starts here so that the first frame's delta leaves out the time spent opening.
    device_->lastCounter = SDL_GetPerformanceCounter();
    renderHook_ = app_.AddHook(FramePhase::Render, [this] {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(device_->window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    });
    return true;
}

bool WindowBackend::RunFrame() {
    if (!device_) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) app_.Quit();
    // Tested after the events, so closing the window runs no further frame.
    if (app_.QuitRequested()) return false;

    // Any positive count becomes an interval of 1. The call is made only on a change; the initial
    // -2 matches neither 0 nor 1, so the first frame applies its setting.
    const int interval = app_.VSyncCount() > 0 ? 1 : 0;
    if (interval != device_->swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        device_->swapInterval = interval;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(device_->window, &w, &h);
    if (w != app_.ScreenWidth() || h != app_.ScreenHeight()) app_.SetScreen(w, h);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 now = SDL_GetPerformanceCounter();
    // Without vertical sync the frame-rate target paces the loop; sleeping happens between frames.
    if (interval == 0 && app_.TargetFrameRate() > 0) {
        const double frame = 1.0 / app_.TargetFrameRate();
        const double elapsed = double(now - device_->lastCounter) / double(frequency);
        if (elapsed < frame) {
            // At a target of 60 with 10 ms elapsed, 6.67 ms remain and the cast sleeps 6. The
            // counter is read again so that the delta includes the sleep.
            SDL_Delay(static_cast<Uint32>((frame - elapsed) * 1000.0));
            now = SDL_GetPerformanceCounter();
        }
    }
    const double delta = double(now - device_->lastCounter) / double(frequency);
    device_->lastCounter = now;
    app_.Frame(delta);
    SDL_GL_SwapWindow(device_->window);
    return !app_.QuitRequested();
}

void WindowBackend::Run() {
    while (RunFrame()) {
    }
}

} // namespace engine
