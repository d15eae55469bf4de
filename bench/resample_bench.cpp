// Loading a sound recorded at another rate: the game's music (38.4 s at 22,050 Hz) converted to the
// mixer's 48 kHz, by the band-limited converter the game uses and, as its baseline, by the cubic
// interpolation it replaced, copied here as it stood. Each line also reports how clean that
// converter's output is, measured once:
//   worst_image_dBFS  the loudest of what is not the tone, over full-scale tones from 5 to 97 % of the
//                     source's Nyquist frequency at 8, 22.05, 44.1 and 96 kHz (images and aliases)
//   passband_dB       the largest change of a tone's level up to 18 kHz (18/22.05 of a lower Nyquist)
//   sweep_snr_dB      a 20 Hz to 18 kHz sweep at 44.1 kHz against the same sweep made at 48 kHz, the
//                     clean resampling; BM_ReferenceSweep gives what a long windowed sinc in double
//                     precision reaches on the same measure.
//   img_<rate>_<tone> what is not the tone, for the tones the cubic interpolation was first caught
//                     out on: 10, 15 and 20 kHz at 44.1 kHz, 3 kHz at 8 kHz.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <tuple>

#include "engine/audio/Resample.h"
#include "engine/audio/WavFile.h"
#include "engine/scene/AssetFiles.h"
#include "tests/engine/audio/ResampleMeasure.h"

namespace {

using namespace resample_measure;
using Converter = std::function<engine::PcmData(const engine::PcmData&, int)>;

constexpr int kRate = 48000;

// The converter the game had: Catmull-Rom through the four nearest frames, with no filter.
engine::PcmData CubicResample(const engine::PcmData& pcm, int rate) {
    if (rate <= 0 || pcm.sampleRate <= 0) throw std::invalid_argument("sample rates must be positive");
    engine::PcmData out;
    out.sampleRate = rate;
    out.channels = pcm.channels;
    const std::size_t inFrames = pcm.Frames();
    if (inFrames == 0 || pcm.channels <= 0) return out;
    const double ratio = double(pcm.sampleRate) / double(rate);
    const auto outFrames = static_cast<std::size_t>(std::llround(double(inFrames) / ratio));
    out.samples.resize(outFrames * std::size_t(pcm.channels));
    const auto last = static_cast<std::ptrdiff_t>(inFrames - 1);
    auto at = [&](std::ptrdiff_t frame, int channel) {
        return pcm.samples[std::size_t(std::clamp<std::ptrdiff_t>(frame, 0, last)) * std::size_t(pcm.channels) +
                           std::size_t(channel)];
    };
    for (std::size_t f = 0; f < outFrames; ++f) {
        const double position = double(f) * ratio;
        const auto i = static_cast<std::ptrdiff_t>(position);
        const float t = float(position - double(i));
        for (int c = 0; c < pcm.channels; ++c) {
            const float p0 = at(i - 1, c), p1 = at(i, c), p2 = at(i + 1, c), p3 = at(i + 2, c);
            const float value = p1 + 0.5f * t * (p2 - p0 + t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 +
                                                                 t * (3.0f * (p1 - p2) + p3 - p0)));
            out.samples[f * std::size_t(pcm.channels) + std::size_t(c)] = std::clamp(value, -1.0f, 1.0f);
        }
    }
    return out;
}

// A windowed sinc worked out afresh for every tap in double precision: a Kaiser window 140 dB down
// over 20 to 22.05 kHz, for a 44.1 kHz mono sound. Far too slow to load with, but as clean as the
// measure can tell.
engine::PcmData ReferenceResample(const engine::PcmData& pcm, int rate) {
    const double cutoff = 21025.0 / pcm.sampleRate, width = 2050.0 / pcm.sampleRate, attenuation = 140;
    const double reach = (attenuation - 7.95) / (14.36 * width) / 2, beta = 0.1102 * (attenuation - 8.7);
    const auto i0 = [](double x) {
        double sum = 1, term = 1;
        for (int k = 1; k < 200 && term > sum * 1e-17; ++k) sum += term *= x * x / 4 / (double(k) * k);
        return sum;
    };
    const double peak = i0(beta);
    engine::PcmData out;
    out.sampleRate = rate;
    out.channels = 1;
    out.samples.resize(std::size_t(std::llround(double(pcm.Frames()) * rate / pcm.sampleRate)));
    for (std::size_t n = 0; n < out.samples.size(); ++n) {
        const double position = double(n) * pcm.sampleRate / rate;
        double sum = 0;
        for (auto k = std::ptrdiff_t(std::ceil(position - reach)); k <= std::ptrdiff_t(position + reach); ++k) {
            if (k < 0 || k >= std::ptrdiff_t(pcm.Frames())) continue;
            const double u = position - double(k), x = u / reach, angle = 2 * kPi * cutoff * u;
            if (std::abs(x) >= 1) continue;
            sum += pcm.samples[std::size_t(k)] * 2 * cutoff * (angle == 0 ? 1 : std::sin(angle) / angle) *
                   i0(beta * std::sqrt(1 - x * x)) / peak;
        }
        out.samples[n] = float(sum);
    }
    return out;
}

double SweepSnr(const Converter& convert) {
    const engine::PcmData out = convert(Sweep(44100, 20, 18000, 1), kRate);
    const engine::PcmData clean = Sweep(kRate, 20, 18000, 1);
    // The first and last 50 ms hold the sweep's abrupt start and stop, which no band-limited sound has.
    return SnrDb(out.samples, clean.samples, kRate / 20, clean.Frames() - kRate / 20);
}

double Images(const Converter& convert, int rate, double hertz) {
    const engine::PcmData out = convert(Tone(rate, hertz, std::size_t(rate / 10)), kRate);
    return FitTone(out, hertz, kRate / 100, out.Frames() - kRate / 100).residualDbfs;
}

void Measure(benchmark::State& state, const Converter& convert) {
    double worst = -300, passband = 0;
    for (int rate : {8000, 22050, 44100, 96000}) {
        const double pass = std::min(rate, kRate) / 2.0 * 18000.0 / 22050.0;
        for (double share : {0.05, 0.2, 0.4, 0.6, 0.8, 0.9, 0.97}) {
            const double hertz = share * rate / 2;
            const engine::PcmData out = convert(Tone(rate, hertz, std::size_t(rate / 10)), kRate);
            const ToneFit fit = FitTone(out, hertz, kRate / 100, out.Frames() - kRate / 100);
            worst = std::max(worst, fit.residualDbfs);
            if (hertz <= pass) passband = std::max(passband, std::abs(20 * std::log10(fit.amplitude)));
        }
    }
    const std::tuple<const char*, int, double> caught[] = {
        {"img_44k_10k", 44100, 10000}, {"img_44k_15k", 44100, 15000},
        {"img_44k_20k", 44100, 20000}, {"img_8k_3k", 8000, 3000}};
    for (const auto& [name, rate, hertz] : caught)
        state.counters[name] = Images(convert, rate, hertz);
    state.counters["worst_image_dBFS"] = worst;
    state.counters["passband_dB"] = passband;
    state.counters["sweep_snr_dB"] = SweepSnr(convert);
}

void ConvertMusic(benchmark::State& state, const Converter& convert) {
    const engine::PcmData music = engine::DecodeWav(engine::ReadAssetBytes("sounds/Music.wav"));
    for (auto _ : state) {
        engine::PcmData out = convert(music, kRate);
        benchmark::DoNotOptimize(out.samples.data());
    }
    Measure(state, convert);
    state.counters["audio_x"] =
        benchmark::Counter(double(state.iterations()) * double(music.Frames()) / music.sampleRate,
                           benchmark::Counter::kIsRate);
}

void BM_ResampleMusic(benchmark::State& state) {
    ConvertMusic(state, engine::Resample);
    state.SetLabel("baseline:BM_CubicResampleMusic");
}
BENCHMARK(BM_ResampleMusic)->Unit(benchmark::kMillisecond);

void BM_CubicResampleMusic(benchmark::State& state) { ConvertMusic(state, CubicResample); }
BENCHMARK(BM_CubicResampleMusic)->Unit(benchmark::kMillisecond);

// The measure's own floor: one sweep through the reference, once.
void BM_ReferenceSweep(benchmark::State& state) {
    double snr = 0;
    for (auto _ : state) snr = SweepSnr(ReferenceResample);
    state.counters["sweep_snr_dB"] = snr;
}
BENCHMARK(BM_ReferenceSweep)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
