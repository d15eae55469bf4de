/*
 * Opens SDL's default audio output and passes each request for sound on to the render callback
 * given to Start. Pull runs on SDL's audio thread and reads the callback, its user pointer and the
 * channel count without a lock, so these are set before the device opens and left alone until it
 * closes.
 */
#include "engine/backends/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

SdlAudioDevice::~SdlAudioDevice() { Shutdown(); }

bool SdlAudioDevice::Start(const AudioFormat& format, RenderCallback render, void* user, std::string& error) {
    Shutdown();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return false;
    }
    audioInitialised_ = true;
    render_ = render;
    user_ = user;
    channels_ = format.channels;
    SDL_AudioSpec wanted{};
    wanted.freq = format.sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(format.channels);
    // Keeps the buffer within 64 to 1024 frames, whatever the caller asks for.
    wanted.samples = static_cast<Uint16>(std::clamp(format.bufferFrames, 64, 1024));
    wanted.callback = &SdlAudioDevice::Pull;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts between this format and the hardware's itself.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        error = std::string("SDL audio: cannot open a device: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    name_ = std::string("SDL audio (") + (driver ? driver : "unknown driver") + ", " + std::to_string(obtained.samples) +
            "-frame buffer)";
    // SDL opens devices paused; callbacks begin with this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::Pull(void* self, std::uint8_t* stream, int bytes) {
    auto& device = *static_cast<SdlAudioDevice*>(self);
    // SDL counts bytes: 8192 bytes of stereo float are 8192 / 4 / 2 = 1024 frames.
    const int frames = bytes / int(sizeof(float)) / device.channels_;
    device.render_(device.user_, reinterpret_cast<float*>(stream), frames);
}

void SdlAudioDevice::Shutdown() {
    // Closing waits for a callback under way, so nothing renders once this returns.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    // Clearing the id and the flag makes a repeated Shutdown do nothing, as after a failed Start.
    device_ = 0;
    if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioInitialised_ = false;
}

} // namespace engine
