/*
 * Turns decoded PCM into the immutable sample block that voices share. Both code-made clips and
 * ".wav" loads go through Prepare, which checks the channel count and resamples unless the data is
 * already at the mixer's rate. Code after that point can count frames and seconds at the one rate,
 * without asking what the source was recorded at.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/MixerCore.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"

namespace engine {
namespace {

std::shared_ptr<const ClipSamples> Prepare(const PcmData& pcm) {
    if (pcm.channels != 1 && pcm.channels != 2)
        throw std::invalid_argument("an audio clip has 1 or 2 channels, not " + std::to_string(pcm.channels));
    auto data = std::make_shared<ClipSamples>();
    data->channels = pcm.channels;
    // Empty input takes the copying branch whatever its rate, so a clip with no frames never
    // reaches Resample's check for a positive rate.
    if (pcm.sampleRate == mixer::kSampleRate || pcm.Frames() == 0) {
        data->samples.assign(pcm.samples.begin(), pcm.samples.begin() + std::ptrdiff_t(pcm.Frames() * pcm.channels));
    } else {
        data->samples = Resample(pcm, mixer::kSampleRate).samples;
    }
    data->frames = static_cast<std::uint32_t>(data->samples.size() / std::size_t(pcm.channels));
    return data;
}

} // namespace

// An empty block rather than null: the accessors dereference data_ unchecked, and Length gives 0.
AudioClip::AudioClip() : data_(std::make_shared<ClipSamples>()) {}

AudioClip::AudioClip(const PcmData& pcm) : data_(Prepare(pcm)) {}

AudioClip* AudioClip::Create(std::string name, const PcmData& pcm) {
    AudioClip* clip = Asset::Create<AudioClip>(pcm);
    clip->SetName(std::move(name));
    return clip;
}

int AudioClip::Frequency() const { return mixer::kSampleRate; }

float AudioClip::Length() const { return float(data_->frames) / float(mixer::kSampleRate); }

PcmData Resample(const PcmData& pcm, int rate) {
    if (rate <= 0 || pcm.sampleRate <= 0) throw std::invalid_argument("sample rates must be positive");
    PcmData out;
    out.sampleRate = rate;
    out.channels = pcm.channels;
    const std::size_t inFrames = pcm.Frames();
    if (inFrames == 0 || pcm.channels <= 0) return out;
    // Input frames per output frame. From 24 kHz to 48 kHz it is 0.5, so 100 frames become 200 and
    // output frame 3 reads at position 1.5, halfway between input frames 1 and 2.
    const double ratio = double(pcm.sampleRate) / double(rate);
    const auto outFrames = static_cast<std::size_t>(std::llround(double(inFrames) / ratio));
    out.samples.resize(outFrames * std::size_t(pcm.channels));
    const auto last = static_cast<std::ptrdiff_t>(inFrames - 1);
    // Frames outside the input repeat the first or last one, since the cubic reads one frame
    // before and two after the position.
    auto at = [&](std::ptrdiff_t frame, int channel) {
        return pcm.samples[std::size_t(std::clamp<std::ptrdiff_t>(frame, 0, last)) * std::size_t(pcm.channels) +
                           std::size_t(channel)];
    };
    for (std::size_t f = 0; f < outFrames; ++f) {
        const double position = double(f) * ratio;
        const auto i = static_cast<std::ptrdiff_t>(position);
        const float t = float(position - double(i));
        for (int c = 0; c < pcm.channels; ++c) {
            // Catmull-Rom through the four nearest input frames.
            const float p0 = at(i - 1, c), p1 = at(i, c), p2 = at(i + 1, c), p3 = at(i + 2, c);
            const float value = p1 + 0.5f * t * (p2 - p0 + t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 +
                                                                 t * (3.0f * (p1 - p2) + p3 - p0)));
            // The cubic can overshoot its inputs: 0, 1, 1, 0 gives 1.125 at the midpoint, which is
            // held to 1.
            out.samples[f * std::size_t(pcm.channels) + std::size_t(c)] = std::clamp(value, -1.0f, 1.0f);
        }
    }
    return out;
}

void RegisterAudioFiles() {
    Resources::RegisterLoader(".wav", [](const std::string& path) -> std::unique_ptr<Asset> {
        const std::vector<std::uint8_t> bytes = ReadAssetBytes(path);
        PcmData pcm;
        // Resources reports LoadError, and the decoder does not know the path, so it is added
        // here.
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
