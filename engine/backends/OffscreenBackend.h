#pragma once
// Offscreen backend: real OpenGL ES drawing with no display, on the offscreen surface with the GL
// renderer attached. It drives the app like the headless backend (a fixed simulated frame time,
// frame by frame, each frame finished by the GPU before the next) and the frames can be read back
// or written to PNG, for tests and tools.

#include <functional>
#include <memory>
#include <string>

#include "engine/backends/Platform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

class App;

class OffscreenBackend {
public:
    explicit OffscreenBackend(App& app, double frameTime = 1.0 / 60.0);
    // Must run before the app is destroyed.
    ~OffscreenBackend();
    OffscreenBackend(const OffscreenBackend&) = delete;
    OffscreenBackend& operator=(const OffscreenBackend&) = delete;

    // Makes a width x height GL surface and sets the app's screen to it. Returns false when there is
    // no EGL or no OpenGL ES 3.0 (Error() says why), or when SDL's video already runs on another driver.
    // Once a surface opened, SDL's offscreen video and the GL driver stay loaded for the rest of the
    // process, so that later surfaces open quickly.
    bool Open(int width = 540, int height = 960);
    const std::string& Error() const { return error_; }
    bool IsOpen() const { return static_cast<bool>(device_); }

    double FrameTime() const { return frameTime_; }
    void SetFrameTime(double seconds) { frameTime_ = seconds; }
    // As the headless backend's: a source handed the fixed frame time returns each frame's.
    void SetFrameTimes(std::function<double(double fixed)> source) { frameTimes_ = std::move(source); }
    // Frames run return once drawn: a frame's time measured around RunFrames is the time to draw it.
    // Runs `count` frames (events, the app's frame), stopping early when the app asks to quit.
    // Returns the frames run.
    int RunFrames(int count);
    // Runs frames until `done` returns true (checked after each frame) or `maxFrames` have run.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

    // The last frame's pixels, and the same written to a PNG; both throw std::runtime_error when
    // nothing is open (or the file cannot be written).
    Image ReadPixels();
    void Screenshot(const std::string& path);

    // Queues SDL events as a mouse or a touch screen would send them, for the next frame. Positions
    // are window points from the top-left, as SDL reports them; fingers in 0..1 of the window.
    void PushMouseMotion(int x, int y);
    void PushMouseButton(bool down, int x, int y, int button = 1);
    void PushFinger(bool down, long long fingerId, float x, float y);
    void PushFingerMotion(long long fingerId, float x, float y);
    // A key by SDL's scancode (SDL_SCANCODE_A, ...), held down (`repeat`: again, as a held key repeats),
    // up; text typed as a keyboard sends it, at most 31 bytes of UTF-8; a turn of the wheel in lines.
    void PushKey(bool down, int scancode, bool repeat = false);
    void PushText(const std::string& text);
    void PushWheel(float x, float y);

    // The window going to the taskbar (the app to the background), or coming back.
    void PushMinimised(bool minimised);

    // A screen with a notch or rounded corners: its safe area leaves out these insets from the next
    // frame on. Kept for surfaces opened later.
    void SetSafeInsets(const SafeInsets& insets);

private:
    struct Device;

    App& app_;
    double frameTime_;
    std::function<double(double)> frameTimes_;
    std::unique_ptr<Device> device_;
    std::string error_;
    SafeInsets insets_;
};

} // namespace engine
