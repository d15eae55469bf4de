#pragma once
// Platforms: where an app's screen and input come from. A platform is a small contract (start, new
// frame, present, shut down) that the executable chooses and a backend's loop drives; nothing in the
// engine below reaches it. It draws nothing itself: the backend attaches a renderer (GlRenderer) to
// the platform's GL context between Start and Shutdown.

#include <string>

namespace engine {

// How far in from each edge the screen is hidden or rounded away (a notch, rounded corners, a home
// bar), in pixels: the app's safe area is what lies inside them.
struct SafeInsets {
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    friend bool operator==(const SafeInsets&, const SafeInsets&) = default;
};

class Platform {
public:
    virtual ~Platform() = default;
    // Opens the screen. False, with `error` saying why, when it cannot; the platform is then shut down.
    virtual bool Start(std::string& error) = 0;
    // Before a frame: hands pending events to the app (input, quit, focus) and updates its screen size.
    virtual void NewFrame() = 0;
    // After a frame is drawn: shows it, or for a surface nobody sees flushes it, so frames never queue.
    virtual void Present() = 0;
    // Closes the screen; harmless when not started. A renderer attached must be detached first.
    virtual void Shutdown() = 0;
};

} // namespace engine
