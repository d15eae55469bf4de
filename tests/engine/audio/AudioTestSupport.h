#pragma once
// Listening with numbers: clips made in code, a mixer like the game's, and measures of what the
// mixer renders (levels, peaks, the largest step between neighbouring samples).

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerCore.h"

namespace audio_support {

constexpr int kRate = engine::mixer::kSampleRate;
constexpr float kPi = 3.14159265358979f;

// A mono sine of `hertz` at `amplitude`, `seconds` long, at `rate`.
inline engine::PcmData Sine(float hertz, float amplitude, float seconds, int rate = kRate) {
    engine::PcmData pcm;
    pcm.sampleRate = rate;
    pcm.channels = 1;
    const int frames = static_cast<int>(seconds * float(rate));
    for (int f = 0; f < frames; ++f)
        pcm.samples.push_back(amplitude * std::sin(2.0f * kPi * hertz * float(f) / float(rate)));
    return pcm;
}

// A mono clip holding `value` for `frames` frames.
inline engine::PcmData Constant(float value, int frames) {
    engine::PcmData pcm;
    pcm.sampleRate = kRate;
    pcm.channels = 1;
    pcm.samples.assign(std::size_t(frames), value);
    return pcm;
}

// A master with "Sounds" and "Music" under it, the music behind a low-pass, and the game's three
// exposed parameters.
inline engine::AudioMixer* GameLikeMixer(float cutoff = 5000.0f) {
    auto* mixer = engine::Asset::Create<engine::AudioMixer>();
    mixer->SetName("Test Mixer");
    mixer->groups = {{"Master", "", 0.0f, false, 5000.0f},
                     {"Sounds", "Master", 0.0f, false, 5000.0f},
                     {"Music", "Master", 0.0f, true, cutoff}};
    using engine::MixerParameterTarget;
    mixer->exposedParameters = {{"SoundVolume", "Sounds", MixerParameterTarget::Volume},
                                {"MusicVolume", "Music", MixerParameterTarget::Volume},
                                {"MusicLowpass", "Music", MixerParameterTarget::LowpassCutoff}};
    mixer->Validate();
    return mixer;
}

// Interleaved stereo frames rendered by the running app's audio system.
inline std::vector<float> Render(engine::AudioSystem& system, int frames) {
    std::vector<float> out(std::size_t(frames) * 2);
    system.Render(out.data(), frames);
    return out;
}

// The left channel of frames [from, to).
inline std::vector<float> Left(const std::vector<float>& stereo, std::size_t from = 0, std::size_t to = ~std::size_t(0)) {
    std::vector<float> out;
    for (std::size_t f = from; f < std::min(to, stereo.size() / 2); ++f) out.push_back(stereo[2 * f]);
    return out;
}

inline float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

inline float Rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0f : float(std::sqrt(sum / double(samples.size())));
}

inline float Decibels(float ratio) { return 20.0f * std::log10(std::max(ratio, 1e-9f)); }

// The largest jump between neighbouring samples: a click shows as a step far above the signal's own.
inline float LargestStep(const std::vector<float>& samples) {
    float step = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) step = std::max(step, std::abs(samples[i] - samples[i - 1]));
    return step;
}

// The frames whose left sample is not zero.
inline int Sounding(const std::vector<float>& stereo) {
    int count = 0;
    for (std::size_t f = 0; f < stereo.size() / 2; ++f) count += stereo[2 * f] != 0.0f;
    return count;
}

} // namespace audio_support
