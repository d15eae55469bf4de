#pragma once
// Measures of a sample-rate converter's output, shared by its tests and its benchmark: tones and a
// sweep made exactly at any rate, so that what a perfect converter would make of them is known, and
// the level of everything in an output that is not the tone it should be.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/audio/WavFile.h"

namespace resample_measure {

constexpr double kPi = 3.14159265358979323846;

// A mono sine of `hertz` at `rate`, `frames` long.
inline engine::PcmData Tone(int rate, double hertz, std::size_t frames, double amplitude = 1.0) {
    engine::PcmData pcm;
    pcm.sampleRate = rate;
    pcm.channels = 1;
    pcm.samples.resize(frames);
    for (std::size_t f = 0; f < frames; ++f)
        pcm.samples[f] = static_cast<float>(amplitude * std::sin(2 * kPi * hertz * double(f) / rate));
    return pcm;
}

// A mono sweep from `from` to `to` hertz, rising by the same ratio every second, `seconds` long at `rate`:
// the same sweep made at two rates is what a perfect converter turns one into the other.
inline engine::PcmData Sweep(int rate, double from, double to, double seconds, double amplitude = 0.5) {
    engine::PcmData pcm;
    pcm.sampleRate = rate;
    pcm.channels = 1;
    const double growth = std::log(to / from) / seconds;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    pcm.samples.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = double(f) / rate;
        pcm.samples[f] = static_cast<float>(amplitude * std::sin(2 * kPi * from * (std::exp(growth * t) - 1) / growth));
    }
    return pcm;
}

// A sine at full scale has a level of 0 dBFS; so has any signal of the same mean square.
inline double Dbfs(double meanSquare) { return 10 * std::log10(std::max(2 * meanSquare, 1e-30)); }

struct ToneFit {
    double amplitude = 0;    // of the sine at the tone's frequency that fits best
    double residualDbfs = 0;  // the level of what is left: images, aliases, noise
};

// The sine of `hertz` that best fits frames [begin, end) of a mono `pcm`, and what is left beside it.
// A tone above the Nyquist frequency of `pcm` is nothing it can hold: all of the output is left then.
inline ToneFit FitTone(const engine::PcmData& pcm, double hertz, std::size_t begin, std::size_t end) {
    const std::vector<float>& x = pcm.samples;
    ToneFit fit;
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    const bool held = hertz < pcm.sampleRate / 2.0;
    for (std::size_t f = begin; f < end; ++f) {
        const double angle = 2 * kPi * hertz * double(f) / pcm.sampleRate;
        const double c = held ? std::cos(angle) : 0, s = held ? std::sin(angle) : 0;
        cc += c * c, ss += s * s, cs += c * s, xc += x[f] * c, xs += x[f] * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = held && det > 0 ? (xc * ss - xs * cs) / det : 0;
    const double b = held && det > 0 ? (xs * cc - xc * cs) / det : 0;
    fit.amplitude = std::hypot(a, b);
    double residual = 0;
    for (std::size_t f = begin; f < end; ++f) {
        const double angle = 2 * kPi * hertz * double(f) / pcm.sampleRate;
        const double e = x[f] - (held ? a * std::cos(angle) + b * std::sin(angle) : 0);
        residual += e * e;
    }
    fit.residualDbfs = Dbfs(residual / double(end - begin));
    return fit;
}

// How far `signal` stands above its difference from `reference` over frames [begin, end), in dB.
inline double SnrDb(const std::vector<float>& signal, const std::vector<float>& reference, std::size_t begin,
                    std::size_t end) {
    double power = 0, error = 0;
    for (std::size_t f = begin; f < end && f < signal.size() && f < reference.size(); ++f) {
        power += double(reference[f]) * reference[f];
        error += (double(signal[f]) - reference[f]) * (double(signal[f]) - reference[f]);
    }
    return 10 * std::log10(power / std::max(error, 1e-30));
}

} // namespace resample_measure
