#include "engine/backends/AudioDevice.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerCore.h"

namespace engine {

AudioDeviceSlot::AudioDeviceSlot(App& app) : app_(app) {
    // Made first, so the mixer outlives the slot and so every device the slot stops.
    app.Subsystem<AudioSystem>();
}

AudioDeviceSlot::~AudioDeviceSlot() { UseSilence(); }

AudioFormat AudioDeviceSlot::Format() {
    AudioFormat format;
    format.sampleRate = mixer::kSampleRate;
    format.channels = mixer::kChannels;
    format.bufferFrames = 1024;
    return format;
}

bool AudioDeviceSlot::Use(std::unique_ptr<AudioDevice> device, std::string& error) {
    UseSilence();
    if (!device) {
        error = "no device was given";
        return false;
    }
    AudioSystem& audio = app_.Subsystem<AudioSystem>();
    // The frame loop stops pulling before the device's thread starts: one renderer at a time.
    audio.SetExternalOutput(true);
    if (!device->Start(Format(), &AudioSystem::RenderCallback, &audio, error)) {
        device->Shutdown();
        audio.SetExternalOutput(false);
        return false;
    }
    device_ = std::move(device);
    return true;
}

void AudioDeviceSlot::UseSilence() {
    if (!device_) return;
    device_->Shutdown();
    device_.reset();
    app_.Subsystem<AudioSystem>().SetExternalOutput(false);
}

} // namespace engine
