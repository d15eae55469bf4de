#pragma once
// AudioClip: a sound held in memory as 32-bit float samples at the mixer's rate (48 kHz), mono or
// stereo. Clips load from ".wav" files through Resources (16-bit or float, any rate from 1 to 384 kHz,
// resampled on load by engine/audio/Resample.h) or are made in code from samples. The samples are
// shared with the voices that play them, so destroying a clip never cuts a sound short or leaves a
// voice reading freed memory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/core/Asset.h"

namespace engine {

// What the mixer reads: interleaved frames at mixer::kSampleRate.
struct ClipSamples {
    std::vector<float> samples;
    int channels = 1;
    std::uint32_t frames = 0;
};

class AudioClip : public Asset {
    ENGINE_OBJECT(AudioClip, Asset, "Engine.AudioClip")

public:
    // A clip whose file cannot be read is left out where it is used: that sound stays silent.
    static void Bind(TypeBuilder<AudioClip>& type) { type.BrokenFileReadsAsNone("that sound stays silent"); }

    AudioClip();
    // A clip of `pcm`, resampled to the mixer's rate; throws std::invalid_argument for a channel
    // count other than 1 or 2.
    explicit AudioClip(const PcmData& pcm);

    // Makes one owned by the asset store.
    static AudioClip* Create(std::string name, const PcmData& pcm);

    int Channels() const { return data_->channels; }
    // Always the mixer's rate: what a clip was recorded at is converted on load.
    int Frequency() const;
    // Frames, each one sample per channel.
    std::uint32_t Samples() const { return data_->frames; }
    // Seconds at pitch 1.
    float Length() const;
    const std::shared_ptr<const ClipSamples>& Data() const { return data_; }

private:
    std::shared_ptr<const ClipSamples> data_;
};

// Lets Resources load ".wav" files as clips named after their path. A file that cannot be read
// ends its load with a LoadError naming the file and the reason; a reference to it in a scene,
// template or data asset then reads as none (a silent sound). Safe to call more than once.
void RegisterAudioFiles();

} // namespace engine
