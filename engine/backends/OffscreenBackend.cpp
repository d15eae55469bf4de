/*
 * Opens an SDL surface with a GL renderer on it and runs the app's frames there, lending the
 * surface to a HeadlessBackend made afresh for each run. Input is imitated by filling in SDL
 * events and pushing them onto SDL's queue. Open has to succeed first: until then runs and pushes
 * do nothing, and reading or saving pixels throws. Frame times and safe insets may be set earlier,
 * as they are kept here and handed on.
 */
#include "engine/backends/OffscreenBackend.h"

#include <SDL.h>

#include <optional>
#include <stdexcept>

#include "engine/backends/GlAttachment.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/backends/OffscreenSurface.h"
#include "engine/runtime/App.h"

namespace engine {

// Members are destroyed in reverse order, so the renderer must stay declared after the surface. It
// is optional because it can be made only once the surface has started and its context is current.
struct OffscreenBackend::Device {
    Device(App& app, int width, int height) : surface(app, width, height) {}

    OffscreenSurface surface;
    std::optional<GlAttachment> renderer;  // goes first, while the surface's context lives
};

OffscreenBackend::OffscreenBackend(App& app, double frameTime) : app_(app), frameTime_(frameTime) {}

// Defined here, where Device is a complete type, as the unique_ptr needs that to delete it.
// Deleting it detaches the renderer through the app, which must therefore still exist.
OffscreenBackend::~OffscreenBackend() = default;

// The device is built in a local and kept only once all has worked, so a failed start leaves the
// backend closed and Open can be tried again. A second call while open leaves the running surface
// alone.
bool OffscreenBackend::Open(int width, int height) {
    if (device_) {
        error_ = "the offscreen surface is open already";
        return false;
    }
    auto device = std::make_unique<Device>(app_, width, height);
    if (!device->surface.Start(error_)) return false;
    device->renderer.emplace(app_, device->surface.Sdl());
    // Hands over insets that were set before there was a surface.
    device->surface.Sdl().SetSafeInsets(insets_);
    device_ = std::move(device);
    return true;
}

void OffscreenBackend::SetSafeInsets(const SafeInsets& insets) {
    insets_ = insets;
    if (device_) device_->surface.Sdl().SetSafeInsets(insets);
}

// The frame-time source is copied into each run's driver, so state it holds by value starts again
// from the stored copy with every call; state it refers to carries on.
int OffscreenBackend::RunFrames(int count) {
    if (!device_) return 0;
    HeadlessBackend frames(app_, frameTime_, &device_->surface);
    frames.SetFrameTimes(frameTimes_);
    return frames.RunFrames(count);
}

// Also false when nothing is open, in which case `done` is never called.
bool OffscreenBackend::RunUntil(const std::function<bool()>& done, int maxFrames) {
    if (!device_) return false;
    HeadlessBackend frames(app_, frameTime_, &device_->surface);
    frames.SetFrameTimes(frameTimes_);
    return frames.RunUntil(done, maxFrames);
}

// The message ends with the reason the last Open failed, if it did.
Image OffscreenBackend::ReadPixels() {
    if (!device_) throw std::runtime_error("The offscreen backend is not open: " + error_);
    return app_.Subsystem<RenderSystem>().ReadPixels();
}

void OffscreenBackend::Screenshot(const std::string& path) {
    if (!device_) throw std::runtime_error("The offscreen backend is not open: " + error_);
    app_.Subsystem<RenderSystem>().SaveScreenshot(path);
}

namespace {

// Zero is no window's id in SDL.
Uint32 WindowId(SDL_Window* window) { return window ? SDL_GetWindowID(window) : 0; }

} // namespace

// Fields not set here stay zero, so the event carries a position but no relative motion and no
// held buttons.
void OffscreenBackend::PushMouseMotion(int x, int y) {
    if (!device_) return;
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId(device_->surface.Sdl().Window());
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

// Each press counts as a single click, so two quick ones are not marked as a double click.
void OffscreenBackend::PushMouseButton(bool down, int x, int y, int button) {
    if (!device_) return;
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId(device_->surface.Sdl().Window());
    event.button.button = static_cast<Uint8>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// Down, motion and up share touch device 1; the caller ties them into one gesture by passing the
// same `fingerId`.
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
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = fingerId;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

// The key code is looked up from the scancode in SDL's present layout. Modifiers stay zero in the
// event, even after a pushed Shift.
void OffscreenBackend::PushKey(bool down, int scancode, bool repeat) {
    if (!device_) return;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = WindowId(device_->surface.Sdl().Window());
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    SDL_PushEvent(&event);
}

// SDL_strlcpy cuts what does not fit and keeps the terminating zero: of 40 bytes the first 31
// arrive.
void OffscreenBackend::PushText(const std::string& text) {
    if (!device_) return;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = WindowId(device_->surface.Sdl().Window());
    SDL_strlcpy(event.text.text, text.c_str(), sizeof(event.text.text));
    SDL_PushEvent(&event);
}

// The whole-line fields drop the fraction towards zero: a turn of 0.5 gives 0 there and -1.5 gives
// -1, while the precise fields keep both.
void OffscreenBackend::PushWheel(float x, float y) {
    if (!device_) return;
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = WindowId(device_->surface.Sdl().Window());
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.preciseX = x;
    event.wheel.preciseY = y;
    event.wheel.x = static_cast<Sint32>(x);
    event.wheel.y = static_cast<Sint32>(y);
    SDL_PushEvent(&event);
}

// Only the notice is queued; the window's own state does not change.
void OffscreenBackend::PushMinimised(bool minimised) {
    if (!device_) return;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId(device_->surface.Sdl().Window());
    event.window.event = minimised ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&event);
}

} // namespace engine
