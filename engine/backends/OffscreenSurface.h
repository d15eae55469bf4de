#pragma once
// The offscreen surface: a platform with a real OpenGL ES context and no display, on SDL's offscreen
// video driver and EGL (Mesa's software renderer on a machine without a GPU). Nobody sees its frames,
// so Present waits for the GPU to finish each one instead of swapping: the driver never queues
// frames, memory stays flat over any number of them, and a frame counts once it is drawn.

#include <string>

#include "engine/backends/Platform.h"
#include "engine/backends/SdlPlatform.h"

namespace engine {

class OffscreenSurface final : public Platform {
public:
    OffscreenSurface(App& app, int width, int height);

    // Fails when there is no EGL or no OpenGL ES 3.0, or when SDL's video already runs on another
    // driver. Once a surface started, SDL's offscreen video and the GL driver stay loaded for the rest
    // of the process, so that later surfaces start quickly.
    bool Start(std::string& error) override;
    void NewFrame() override { platform_.NewFrame(); }
    // Returns once the GPU has finished the frame.
    void Present() override;
    void Shutdown() override { platform_.Shutdown(); }

    SdlPlatform& Sdl() { return platform_; }

private:
    static void KeepDriverLoaded();

    VideoSubsystem video_;  // outlives the window
    SdlPlatform platform_;
};

} // namespace engine
