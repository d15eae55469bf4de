// What the desktop window (WindowBackend.cpp) and the page's canvas (WebWindowBackend.cpp) share.

#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/backends/AudioDevice.h"
#include "engine/backends/SdlAudioDevice.h"
#include "engine/backends/WindowBackend.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/App.h"

namespace engine {

void WindowBackend::SetClearColor(const Color& color) { app_.Subsystem<RenderSystem>().clearColor = color; }

void WindowBackend::CaptureScreenshot(const std::string& path) { app_.Subsystem<RenderSystem>().CaptureScreenshot(path); }

void WindowBackend::Report(double frameSeconds, double workSeconds) {
    ++reportFrames_;
    reportElapsed_ += frameSeconds;
    reportWork_ += workSeconds;
    if (reportInterval_ <= 0.0 || reportElapsed_ < reportInterval_) return;
    Log::Info(fmt::format("{:.1f} frames per second ({:.1f} ms per frame, {:.1f} ms of it working)",
                          reportFrames_ / reportElapsed_, 1000.0 * reportElapsed_ / reportFrames_,
                          1000.0 * reportWork_ / reportFrames_));
    reportFrames_ = 0;
    reportElapsed_ = 0.0;
    reportWork_ = 0.0;
}

void WindowBackend::StartSound() {
    // A window without sound is still a game: the slot stays silent and says why.
    std::string audioError;
    if (!app_.Subsystem<AudioDeviceSlot>().Use(std::make_unique<SdlAudioDevice>(), audioError))
        Log::Warning("No sound: " + audioError);
}

} // namespace engine
