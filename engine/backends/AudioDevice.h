#pragma once
// Audio devices: sound outputs that pull the app's mixed sound on a thread of their own. A device
// is a small contract (start with a render callback, shut down); the executable picks one and
// hands it to the app's AudioDeviceSlot. The slot's default is silence: with no device, the frame
// loop drains the mixer at real-time pace and drops what it makes, so headless and CI runs need no
// sound card and still behave as if they played.
//
//     std::string error;
//     if (!app.Subsystem<AudioDeviceSlot>().Use(std::make_unique<SdlAudioDevice>(), error))
//         Log::Warning("No sound: " + error);

#include <memory>
#include <string>

#include "engine/runtime/App.h"

namespace engine {

// What a device is asked for: interleaved 32-bit float frames.
struct AudioFormat {
    int sampleRate = 48000;
    int channels = 2;
    // Frames per callback, at most; the delay between a change and hearing it grows with it.
    int bufferFrames = 1024;
};

class AudioDevice {
public:
    // Fills `out` with `frames` frames; called on the device's thread, never two at once.
    using RenderCallback = void (*)(void* user, float* out, int frames);

    virtual ~AudioDevice() = default;
    // Starts pulling sound through `render`. False, with `error` saying why, when it cannot; the
    // device is then stopped.
    virtual bool Start(const AudioFormat& format, RenderCallback render, void* user, std::string& error) = 0;
    // Stops. Once it returns, no render call runs or will run. Harmless when not started.
    virtual void Shutdown() = 0;
    // For the log: what plays the sound.
    virtual std::string Name() const = 0;
};

// The app's one audio output. Made on first use; it stops its device before the mixer goes.
class AudioDeviceSlot final : public AppSubsystem {
public:
    explicit AudioDeviceSlot(App& app);
    ~AudioDeviceSlot() override;
    AudioDeviceSlot(const AudioDeviceSlot&) = delete;
    AudioDeviceSlot& operator=(const AudioDeviceSlot&) = delete;

    // Shuts the present device down and plays through `device` from now on. When it cannot start,
    // returns false with `error` and the slot is silent.
    bool Use(std::unique_ptr<AudioDevice> device, std::string& error);
    // Shuts the present device down; the sound is silence from now on.
    void UseSilence();
    // The device playing, or none when silent.
    const AudioDevice* Device() const { return device_.get(); }

    // What devices are started with: the mixer's own format, a buffer of 1,024 frames.
    static AudioFormat Format();

private:
    App& app_;
    std::unique_ptr<AudioDevice> device_;
};

} // namespace engine
