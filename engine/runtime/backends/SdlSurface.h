#pragma once
// What the window and offscreen backends share: an SDL window with an OpenGL ES 3.0 context, the
// GL renderer attached to the app while the context lives, and SDL's events turned into the app's
// input. Used only by the backends' sources.

#include <SDL.h>

#include <string>

namespace engine {

class App;
class InputSystem;

// Quits SDL's video subsystem once for an initialisation that succeeded.
struct VideoSubsystem {
    VideoSubsystem() = default;
    ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

class SdlSurface {
public:
    explicit SdlSurface(App& app) : app_(app) {}
    // Detaches the renderer while the context is still current, then closes the window.
    ~SdlSurface();
    SdlSurface(const SdlSurface&) = delete;
    SdlSurface& operator=(const SdlSurface&) = delete;

    // Opens the window with a current GL context and attaches a GL renderer to the app. Video must
    // be initialised; on failure returns false and sets `error`.
    bool Open(const std::string& title, int width, int height, Uint32 flags, std::string& error);

    SDL_Window* Window() const { return window_; }
    // The drawable size in pixels, which is larger than the window's on high-DPI screens.
    void DrawableSize(int& width, int& height) const;
    // Polls every pending SDL event into the app: input, quit, focus.
    void PumpEvents();
    // Updates the app's screen size to the drawable size.
    void UpdateScreen();

private:
    // Window points to drawable pixels with the origin at the lower-left.
    void ToPixels(float x, float y, float& px, float& py) const;
    void Deliver(const SDL_Event& event, InputSystem& input);

    App& app_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool rendererAttached_ = false;
};

} // namespace engine
