#include "Synth.h"

#include "engine/audio/StateVariableFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace synth {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr int kEffectRate = 48000;
constexpr int kMusicRate = 22050;  // the loop is long; soft timbres need no more
constexpr float kPeak = 0.8414f;   // -1.5 dBFS, so 16-bit rounding stays below -1 dBFS

// Deterministic noise and choices: the same build makes the same files.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in -1..1.
    float Sample() { return float(Next() >> 8) / float(1 << 23) - 1.0f; }
    int Below(int n) { return int(Next() % std::uint32_t(n)); }

private:
    std::uint32_t state_;
};

// The mixer's own filter, tuned for the rates here.
struct Filter : engine::StateVariableFilter {
    void Tune(double hertz, double q, int rate) { StateVariableFilter::Tune(float(hertz), float(q), float(rate)); }
    double Step(double x) { return StateVariableFilter::Step(float(x)); }
    double Band() const { return band; }
};

double Hertz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

engine::PcmData Mono(int rate, double seconds) {
    engine::PcmData pcm;
    pcm.sampleRate = rate;
    pcm.channels = 1;
    pcm.samples.assign(std::size_t(std::llround(seconds * rate)), 0.0f);
    return pcm;
}

// Raised-cosine ramps from and to exact silence, so neither end of a sound clicks.
void Fade(engine::PcmData& pcm, double inSeconds, double outSeconds) {
    const auto frames = pcm.samples.size();
    const auto in = std::size_t(inSeconds * pcm.sampleRate), out = std::size_t(outSeconds * pcm.sampleRate);
    for (std::size_t i = 0; i < in && i < frames; ++i)
        pcm.samples[i] *= float(0.5 - 0.5 * std::cos(kTau / 2.0 * double(i) / double(in)));
    for (std::size_t i = 0; i < out && i < frames; ++i)
        pcm.samples[frames - 1 - i] *= float(0.5 - 0.5 * std::cos(kTau / 2.0 * double(i) / double(out)));
}

void Normalise(engine::PcmData& pcm) {
    float peak = 0;
    for (float s : pcm.samples) peak = std::max(peak, std::abs(s));
    if (peak > 0)
        for (float& s : pcm.samples) s *= kPeak / peak;
}

// A struck tone: partials at `ratios` of `hertz`, each with its own level and decay, added from
// `start` seconds into `out`, wrapping round its end when `wrap` (for the loop).
struct Partial {
    double ratio, level, decay;
};
void Strike(std::vector<float>& out, int rate, double start, double hertz, double level, double attack,
            const std::vector<Partial>& partials, double length, bool wrap) {
    const auto first = std::size_t(std::llround(start * rate));
    const auto frames = std::size_t(length * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t at = first + i;
        if (!wrap && at >= out.size()) break;
        const double t = double(i) / rate;
        const double rise = t < attack ? std::sin(kTau / 4.0 * t / attack) : 1.0;
        double value = 0;
        for (const Partial& p : partials) value += p.level * std::exp(-t / p.decay) * std::sin(kTau * hertz * p.ratio * t);
        out[at % out.size()] += float(level * rise * value);
    }
}

} // namespace

engine::PcmData Collect() {
    // Two bright bell-like notes a fourth apart, the second following close behind the first.
    engine::PcmData pcm = Mono(kEffectRate, 0.55);
    const std::vector<Partial> bell = {{1.0, 1.0, 0.16}, {2.0, 0.35, 0.08}, {3.01, 0.14, 0.04}, {4.2, 0.05, 0.02}};
    Strike(pcm.samples, kEffectRate, 0.0, Hertz(91), 0.8, 0.002, bell, 0.55, false);   // G6
    Strike(pcm.samples, kEffectRate, 0.075, Hertz(96), 1.0, 0.002, bell, 0.5, false);  // C7
    Normalise(pcm);
    Fade(pcm, 0.002, 0.06);
    return pcm;
}

engine::PcmData Put() {
    // A hollow body that drops a little in pitch, and a short dull tap where the item lands.
    engine::PcmData pcm = Mono(kEffectRate, 0.22);
    Noise noise(0x5EEDu);
    Filter tap;
    tap.Tune(900.0, 1.5, kEffectRate);
    double phase = 0, phase2 = 0;
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        const double t = double(i) / kEffectRate;
        const double pitch = 165.0 + 95.0 * std::exp(-t / 0.012);
        phase += kTau * pitch / kEffectRate;
        phase2 += kTau * pitch * 2.31 / kEffectRate;
        const double body = std::exp(-t / 0.045) * (std::sin(phase) + 0.25 * std::exp(-t / 0.015) * std::sin(phase2));
        tap.Step(noise.Sample());
        const double click = 1.6 * std::exp(-t / 0.006) * tap.Band();
        pcm.samples[i] = float(body + click);
    }
    Normalise(pcm);
    Fade(pcm, 0.001, 0.05);
    return pcm;
}

engine::PcmData Throw() {
    // Noise through a band-pass that sweeps down, swelling in and dying away: air rushing past.
    engine::PcmData pcm = Mono(kEffectRate, 0.42);
    Noise noise(0xA1Bu);
    Filter sweep, air;
    const double length = 0.42;
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        const double t = double(i) / kEffectRate;
        const double cutoff = 3600.0 * std::pow(350.0 / 3600.0, t / length);
        sweep.Tune(cutoff, 1.4, kEffectRate);
        air.Tune(cutoff * 1.8, 0.6, kEffectRate);
        const double x = noise.Sample();
        sweep.Step(x);
        air.Step(x);
        const double swell = t < 0.09 ? std::pow(std::sin(kTau / 4.0 * t / 0.09), 2.0) : 1.0;
        const double fall = std::pow(std::cos(kTau / 4.0 * std::max(0.0, t - 0.09) / (length - 0.09)), 2.0);
        pcm.samples[i] = float(swell * fall * (sweep.Band() + 0.35 * air.Band()));
    }
    Normalise(pcm);
    Fade(pcm, 0.002, 0.02);
    return pcm;
}

engine::PcmData Win() {
    // A bell arpeggio climbing the major chord, then the chord rung together an octave up.
    engine::PcmData pcm = Mono(kEffectRate, 1.45);
    const std::vector<Partial> bell = {{1.0, 1.0, 0.35}, {2.0, 0.3, 0.16}, {3.01, 0.12, 0.07}, {4.2, 0.04, 0.03}};
    const int run[4] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) Strike(pcm.samples, kEffectRate, 0.09 * i, Hertz(run[i]), 0.7, 0.002, bell, 0.9, false);
    for (int note : {84, 88, 91}) Strike(pcm.samples, kEffectRate, 0.42, Hertz(note), 0.45, 0.003, bell, 1.0, false);
    Normalise(pcm);
    Fade(pcm, 0.002, 0.25);
    return pcm;
}

engine::PcmData Fail() {
    // Three soft falling notes, the last one sagging in pitch: a hollow tone through a closing filter.
    engine::PcmData pcm = Mono(kEffectRate, 1.1);
    Filter tone;
    const double starts[3] = {0.0, 0.17, 0.34};
    const int notes[3] = {67, 63, 60};  // G4 E-flat4 C4
    double phase = 0;
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        const double t = double(i) / kEffectRate;
        int which = 0;
        while (which < 2 && t >= starts[which + 1]) ++which;
        const double since = t - starts[which];
        double hertz = Hertz(notes[which]);
        if (which == 2) hertz *= std::pow(2.0, -std::min(1.0, since / 0.6) * 2.0 / 12.0);
        phase += kTau * hertz / kEffectRate;
        // A square with its edges rounded by the filter sounds like a soft reed.
        const double square = std::sin(phase) + std::sin(3.0 * phase) / 3.0 + std::sin(5.0 * phase) / 5.0;
        tone.Tune(2400.0 * std::exp(-t / 0.7) + 300.0, 0.8, kEffectRate);
        const double decay = which == 2 ? std::exp(-since / 0.35) : std::exp(-since / 0.12);
        const double rise = std::min(1.0, since / 0.006);
        pcm.samples[i] = float(rise * decay * tone.Step(square));
    }
    Normalise(pcm);
    Fade(pcm, 0.002, 0.1);
    return pcm;
}

engine::PcmData Warning() {
    // Two short high ticks, the second a step lower, like a clock hurrying.
    engine::PcmData pcm = Mono(kEffectRate, 0.26);
    const std::vector<Partial> tick = {{1.0, 1.0, 0.025}, {2.76, 0.4, 0.012}};
    Strike(pcm.samples, kEffectRate, 0.0, Hertz(93), 1.0, 0.001, tick, 0.12, false);   // A6
    Strike(pcm.samples, kEffectRate, 0.11, Hertz(88), 0.85, 0.001, tick, 0.12, false);  // E6
    Normalise(pcm);
    Fade(pcm, 0.001, 0.03);
    return pcm;
}

engine::PcmData Music() {
    // 16 bars of 4 beats at 100 beats a minute: C, A minor, F, G, two bars each, played twice.
    constexpr double kBeat = 0.6;
    constexpr int kBars = 16;
    engine::PcmData pcm = Mono(kMusicRate, kBars * 4 * kBeat);
    std::vector<float>& out = pcm.samples;
    Noise choice(0xC0FFEEu);

    const int roots[4] = {36, 45, 41, 43};  // C2, A2, F2, G2
    const int chords[4][3] = {{55, 60, 64}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62}};
    const std::vector<Partial> pad = {{1.0, 1.0, 3.0}, {2.0, 0.22, 1.6}, {3.0, 0.06, 0.9}};
    const std::vector<Partial> bass = {{1.0, 1.0, 0.9}, {2.0, 0.25, 0.4}};
    const std::vector<Partial> pluck = {{1.0, 1.0, 0.42}, {2.0, 0.3, 0.18}, {3.0, 0.08, 0.08}};
    // C major pentatonic over two octaves, from C5.
    const int scale[10] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93};
    // Eighth-note rhythms per bar: 1 plays a note, 0 rests.
    const int rhythms[4][8] = {{1, 0, 1, 0, 1, 1, 0, 0}, {1, 0, 0, 1, 0, 1, 1, 0}, {1, 1, 0, 1, 0, 0, 1, 0}, {1, 0, 1, 0, 0, 0, 1, 0}};

    int degree = 2;
    for (int bar = 0; bar < kBars; ++bar) {
        const int chord = (bar / 2) % 4;
        const double barStart = bar * 4 * kBeat;
        if (bar % 2 == 0)
            for (int note : chords[chord]) Strike(out, kMusicRate, barStart, Hertz(note), 0.09, 0.35, pad, 8 * kBeat + 2.0, true);
        for (int half = 0; half < 2; ++half)
            Strike(out, kMusicRate, barStart + half * 2 * kBeat, Hertz(roots[chord]), 0.26, 0.01, bass, 2 * kBeat + 0.8, true);
        // The melody walks the scale in small steps and leans on the chord on the bar's first beat.
        const int* rhythm = rhythms[(bar + (bar / 8)) % 4];
        for (int eighth = 0; eighth < 8; ++eighth) {
            if (!rhythm[eighth]) continue;
            degree = std::clamp(degree + choice.Below(5) - 2, 0, 9);
            int note = scale[degree];
            if (eighth == 0) note = chords[chord][choice.Below(3)] + 24;
            Strike(out, kMusicRate, barStart + eighth * kBeat / 2, Hertz(note), 0.13, 0.004, pluck, 1.6, true);
        }
        // A soft shaker on the off-beats keeps the pulse.
        Noise shake(0x51u + std::uint32_t(bar));
        Filter high;
        high.Tune(6000.0, 0.7, kMusicRate);
        for (int beat = 0; beat < 4; ++beat) {
            const auto first = std::size_t((barStart + (beat + 0.5) * kBeat) * kMusicRate);
            for (std::size_t i = 0; i < std::size_t(0.08 * kMusicRate); ++i) {
                const double t = double(i) / kMusicRate;
                const double x = shake.Sample();
                const double highPassed = x - high.Step(x);
                const double rise = std::min(1.0, t / 0.003);
                out[(first + i) % out.size()] += float(0.025 * rise * std::exp(-t / 0.02) * highPassed);
            }
        }
    }
    Normalise(pcm);
    pcm.loop = true;
    return pcm;
}

std::vector<Sound> All() {
    return {{"Collect.wav", Collect()}, {"Put.wav", Put()},         {"Throw.wav", Throw()},
            {"Win.wav", Win()},         {"Fail.wav", Fail()},       {"Warning.wav", Warning()},
            {"Music.wav", Music()}};
}

} // namespace synth
