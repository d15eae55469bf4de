// Cost of mixing: 32 voices (16 into a sounds group, 16 into a music group behind a low-pass, at
// pitches that need interpolation) rendered by the mixer in buffers of 1,024 frames, the size the
// window's device asks for. The "audio_x" counter is seconds of sound made per second of CPU: what
// a device thread has to spare. The baseline is the same sum written as one plain loop with no
// commands, groups or limiter: what the mixer's structure costs on top of the arithmetic.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerCore.h"
#include "engine/audio/StateVariableFilter.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"

namespace {

constexpr int kVoices = 32;
constexpr int kFrames = 1024;
constexpr int kRate = engine::mixer::kSampleRate;

engine::PcmData Tone(float hertz, float seconds) {
    engine::PcmData pcm;
    pcm.sampleRate = kRate;
    pcm.channels = 1;
    for (int f = 0; f < int(seconds * kRate); ++f) pcm.samples.push_back(0.2f * std::sin(6.2831853f * hertz * f / kRate));
    return pcm;
}

float Pitch(int voice) { return 0.75f + 0.0173f * float(voice); }

void Count(benchmark::State& state) {
    state.counters["audio_x"] = benchmark::Counter(double(state.iterations()) * kFrames / kRate, benchmark::Counter::kIsRate);
}

void BM_Mix32Voices(benchmark::State& state) {
    engine::App app;
    auto* mixer = engine::Asset::Create<engine::AudioMixer>();
    mixer->groups = {{"Master", "", 0.0f, false, 5000.0f}, {"Sounds", "Master", -3.0f, false, 5000.0f},
                     {"Music", "Master", -6.0f, true, 1200.0f}};
    mixer->Validate();
    engine::AudioSystem& audio = engine::AudioSystem::Current();
    audio.SetExternalOutput(true);
    engine::AudioClip* clip = engine::AudioClip::Create("tone", Tone(220.0f, 2.0f));
    for (int v = 0; v < kVoices; ++v) {
        auto* source = engine::SceneObject::Create("Voice")->AddComponent<engine::AudioSource>();
        source->SetOutputAudioMixerGroup({mixer, v % 2 ? "Music" : "Sounds"});
        source->SetClip(clip);
        source->SetLoop(true);
        source->SetPitch(Pitch(v));
        source->Play();
    }
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        audio.Render(out.data(), kFrames);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out.data());
    Count(state);
    state.SetLabel("baseline:BM_PlainMix32Voices");
}
BENCHMARK(BM_Mix32Voices);

void BM_PlainMix32Voices(benchmark::State& state) {
    const engine::PcmData tone = Tone(220.0f, 2.0f);
    const std::vector<float>& samples = tone.samples;
    const double length = double(samples.size());
    std::vector<double> positions(kVoices, 0.0);
    std::vector<float> sounds(kFrames * 2), music(kFrames * 2), out(kFrames * 2);
    engine::StateVariableFilter filters[2];
    for (auto& filter : filters) filter.Tune(1200.0f, 0.70710678f, float(kRate));
    const float soundGain = std::pow(10.0f, -3.0f / 20.0f), musicGain = std::pow(10.0f, -6.0f / 20.0f);
    for (auto _ : state) {
        std::fill(sounds.begin(), sounds.end(), 0.0f);
        std::fill(music.begin(), music.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v) {
            float* into = v % 2 ? music.data() : sounds.data();
            double position = positions[v];
            const double step = Pitch(v);
            for (int f = 0; f < kFrames; ++f) {
                const auto i = std::size_t(position);
                const float t = float(position - double(i));
                const float next = samples[i + 1 < samples.size() ? i + 1 : 0];
                const float s = samples[i] + (next - samples[i]) * t;
                into[2 * f] += s;
                into[2 * f + 1] += s;
                position += step;
                if (position >= length) position -= length;
            }
            positions[v] = position;
        }
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < kFrames; ++f) music[2 * f + c] = filters[c].Step(music[2 * f + c]);
        for (int i = 0; i < kFrames * 2; ++i) out[i] = sounds[i] * soundGain + music[i] * musicGain;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out.data());
    Count(state);
}
BENCHMARK(BM_PlainMix32Voices);

} // namespace
