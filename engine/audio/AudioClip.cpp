/*
 * Turns decoded PCM into the shared, constant sample block a clip holds, converting it to the
 * mixer's rate on the way. The ".wav" loader reads and decodes a file, then uses the same
 * constructor as clips made in code, so both pass the same channel check and conversion.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

#include "engine/audio/MixerCore.h"
#include "engine/audio/Resample.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"

namespace engine {
namespace {

std::shared_ptr<const ClipSamples> Prepare(const PcmData& pcm) {
    if (pcm.channels != 1 && pcm.channels != 2)
        throw std::invalid_argument("an audio clip has 1 or 2 channels, not " + std::to_string(pcm.channels));
    auto data = std::make_shared<ClipSamples>();
    data->channels = pcm.channels;
    // Audio without frames bypasses the resampler too and becomes an empty block. The copy length
    // is a multiple of the channel count, so it ends on a whole frame.
    if (pcm.sampleRate == mixer::kSampleRate || pcm.Frames() == 0) {
        data->samples.assign(pcm.samples.begin(), pcm.samples.begin() + std::ptrdiff_t(pcm.Frames() * pcm.channels));
    } else {
        data->samples = Resample(pcm, mixer::kSampleRate).samples;
    }
    // Counted from the finished samples, because resampling changes the number of frames.
    data->frames = static_cast<std::uint32_t>(data->samples.size() / std::size_t(pcm.channels));
    return data;
}

} // namespace

// An empty block instead of a null pointer, so the getters can read data_ unchecked.
AudioClip::AudioClip() : data_(std::make_shared<ClipSamples>()) {}

AudioClip::AudioClip(const PcmData& pcm) : data_(Prepare(pcm)) {}

AudioClip* AudioClip::Create(std::string name, const PcmData& pcm) {
    AudioClip* clip = Asset::Create<AudioClip>(pcm);
    clip->SetName(std::move(name));
    return clip;
}

int AudioClip::Frequency() const { return mixer::kSampleRate; }

float AudioClip::Length() const { return float(data_->frames) / float(mixer::kSampleRate); }

void RegisterAudioFiles() {
    Resources::RegisterLoader(".wav", [](const std::string& path) -> std::unique_ptr<Asset> {
        const std::vector<std::uint8_t> bytes = ReadAssetBytes(path);
        PcmData pcm;
        try {
            pcm = DecodeWav(bytes);
        } catch (const WavError& error) {
            throw LoadError(path + ": " + error.what());
        }
        auto clip = std::make_unique<AudioClip>(pcm);
        clip->SetName(AssetName(path));
        return clip;
    });
}

} // namespace engine
