#pragma once
// SdlAudioDevice: the system's default sound output through SDL2, pulling the mixer from SDL's
// audio thread. SDL converts to what the hardware takes, so the mixer always renders its own format.

#include <cstdint>
#include <string>

#include "engine/backends/AudioDevice.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Start(const AudioFormat& format, RenderCallback render, void* user, std::string& error) override;
    void Shutdown() override;
    std::string Name() const override { return name_; }

private:
    static void Pull(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;
    bool audioInitialised_ = false;
    RenderCallback render_ = nullptr;
    void* user_ = nullptr;
    int channels_ = 2;
    std::string name_ = "SDL audio (not started)";
};

} // namespace engine
