#pragma once
// Window backend: a resizable, high-DPI aware SDL2 window with an OpenGL ES 3.0 context that drives
// the app's frames in real time, honouring its frame-rate target and vertical-sync settings.

#include <memory>
#include <string>

#include "engine/math/Color.h"

namespace engine {

class App;

class WindowBackend {
public:
    explicit WindowBackend(App& app);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Opens the window (portrait 9:16 by default). Returns false when there is no display or no GL;
    // Error() then says why.
    bool Open(const std::string& title, int width = 540, int height = 960);
    const std::string& Error() const { return error_; }

    // Runs frames until the window is closed or the app quits.
    void Run();
    // One frame: events, the app's frame, present. Returns false once the app should stop.
    bool RunFrame();

    // The colour the frame is cleared to before anything is drawn.
    void SetClearColor(const Color& color) { clearColor_ = color; }

private:
    struct Device;
    App& app_;
    std::unique_ptr<Device> device_;
    std::string error_;
    Color clearColor_{0.53f, 0.74f, 0.93f, 1.0f};
    int renderHook_ = 0;
};

} // namespace engine
