#include "engine/backends/OffscreenSurface.h"

#include <GLES3/gl3.h>

namespace engine {

OffscreenSurface::OffscreenSurface(App& app, int width, int height)
    : platform_(app, "offscreen", width, height, SDL_WINDOW_HIDDEN) {}

bool OffscreenSurface::Start(std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::string(driver) != "offscreen") {
            error = std::string("SDL's video already runs on the \"") + (driver ? driver : "?") + "\" driver";
            return false;
        }
        if (!video_.Start(nullptr, error)) return false;
    } else if (!video_.Start("offscreen", error)) {
        return false;
    }
    if (!platform_.Start(error)) return false;
    KeepDriverLoaded();
    return true;
}

void OffscreenSurface::Present() { glFinish(); }

void OffscreenSurface::KeepDriverLoaded() {
    // Loading the GL driver (Mesa with its LLVM) takes far longer than making a context, and tests
    // and tools open surface after surface: one reference on the video subsystem and on the GL
    // library is kept for the rest of the process, so later surfaces reuse the loaded driver.
    static const bool kept = [] {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_LoadLibrary(nullptr);
        return true;
    }();
    (void)kept;
}

} // namespace engine
