#pragma once
// What the window and offscreen backends share: a GlRenderer attached to the app's render system
// for as long as the platform's GL context lives. Used only by the backends' sources.

#include <memory>

#include "engine/backends/SdlPlatform.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/runtime/App.h"

namespace engine {

class GlAttachment {
public:
    // The platform must be started, its context current.
    GlAttachment(App& app, SdlPlatform& platform) : app_(app), platform_(platform) {
        app_.Subsystem<RenderSystem>().SetDevice(std::make_unique<GlRenderer>());
    }
    // Detaches the renderer while its context is current, so its GPU copies are freed in it.
    ~GlAttachment() {
        platform_.MakeCurrent();
        app_.Subsystem<RenderSystem>().SetDevice(nullptr);
    }
    GlAttachment(const GlAttachment&) = delete;
    GlAttachment& operator=(const GlAttachment&) = delete;

private:
    App& app_;
    SdlPlatform& platform_;
};

} // namespace engine
