#pragma once
// The SDL platform: an SDL window with a current OpenGL ES 3.0 context, and SDL's events turned into
// the app's input (the mouse as a finger of its own, real touches as fingers, focus loss cancelling
// them). It makes no renderer; the backend attaches one while the context lives.

#include <SDL.h>

#include <string>

#include "engine/backends/Platform.h"

namespace engine {

class App;
class InputSystem;

// Holds SDL's video subsystem for as long as it lives, once initialised.
class VideoSubsystem {
public:
    VideoSubsystem() = default;
    ~VideoSubsystem() {
        if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    // Initialises video (with SDL's `driver` when given); false with `error` when it cannot.
    bool Start(const char* driver, std::string& error);

private:
    bool held_ = false;
};

class SdlPlatform final : public Platform {
public:
    // `flags` are SDL window flags beside SDL_WINDOW_OPENGL. Video must be initialised before Start.
    SdlPlatform(App& app, std::string title, int width, int height, Uint32 flags);
    ~SdlPlatform() override { Shutdown(); }
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool Start(std::string& error) override;
    void NewFrame() override;
    // Swaps the window's buffers.
    void Present() override;
    void Shutdown() override;

    SDL_Window* Window() const { return window_; }
    // Makes the GL context current again, as a renderer being detached needs.
    void MakeCurrent();
    // The drawable size in pixels, which is larger than the window's on high-DPI screens.
    void DrawableSize(int& width, int& height) const;
    // The screen's insets in drawable pixels, which the app's safe area leaves out from the next frame
    // on; none by default, as SDL 2 reports none. Insets wider than the screen leave an empty area.
    void SetSafeInsets(const SafeInsets& insets) { insets_ = insets; }

private:
    // Window points to drawable pixels with the origin at the lower-left.
    void ToPixels(float x, float y, float& px, float& py) const;
    void Deliver(const SDL_Event& event, InputSystem& input);
    void UpdateScreen();

    App& app_;
    std::string title_;
    int width_;
    int height_;
    Uint32 flags_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SafeInsets insets_;
};

} // namespace engine
