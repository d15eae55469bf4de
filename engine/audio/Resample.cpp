#include "engine/audio/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The band kept, as a share of the lower rate's Nyquist frequency: 18 kHz of 22.05 kHz.
constexpr double kPassShare = 18000.0 / 22050.0;
// How far down the stop band lies, in decibels; the window's shape and the filter's length follow.
constexpr double kAttenuation = 80.0;
// A ratio that reduces to at most this many output frames a cycle gets a row of taps for each
// position an output can take; any other interpolates between this many rows.
constexpr std::uint64_t kMaxPhases = 1024;

double BesselI0(double x) {
    // The power series: for the window's arguments (below 8) it settles within forty terms.
    const double quarter = x * x / 4;
    double sum = 1, term = 1;
    for (int k = 1; k < 100 && term > sum * 1e-12; ++k) {
        term *= quarter / (double(k) * double(k));
        sum += term;
    }
    return sum;
}

// The filter's taps at `phases` + 1 evenly spaced fractions of an input frame, 0 and 1 included. Row r
// holds the taps for an output r / phases of the way past input frame i, applied to input frames
// i - half + 1 to i + half.
struct Kernel {
    int half = 0;
    int phases = 0;
    std::vector<float> rows;

    int Taps() const { return 2 * half; }
    const float* Row(int r) const { return rows.data() + std::size_t(r) * std::size_t(Taps()); }
};

Kernel Design(double inRate, double outRate, int phases) {
    const double stop = std::min(inRate, outRate) / 2;
    const double pass = stop * kPassShare;
    const double cutoff = (pass + stop) / 2 / inRate;  // in cycles per input frame
    const double width = (stop - pass) / inRate;       // the transition band, likewise
    // Kaiser's estimate of the length that reaches the attenuation across the transition, in input
    // frames either side of the output.
    const double reach = (kAttenuation - 7.95) / (14.36 * width) / 2;
    const double beta = 0.1102 * (kAttenuation - 8.7);
    Kernel kernel;
    // An even number of taps either side makes every row a multiple of four long, as Dot takes them.
    kernel.half = 2 * static_cast<int>(std::ceil(reach / 2));
    kernel.phases = phases;
    const int taps = kernel.Taps();
    kernel.rows.resize(std::size_t(phases + 1) * std::size_t(taps));
    const double peak = BesselI0(beta);
    std::vector<double> h(static_cast<std::size_t>(taps));
    for (int r = 0; r <= phases; ++r) {
        const double fraction = double(r) / double(phases);
        double sum = 0;
        for (int m = 0; m < taps; ++m) {
            const double u = fraction + kernel.half - 1 - m;  // input frames from the output's position
            const double x = u / reach;
            const double angle = 2 * kPi * cutoff * u;
            const double sinc = angle == 0 ? 1 : std::sin(angle) / angle;
            h[std::size_t(m)] =
                std::abs(x) < 1 ? 2 * cutoff * sinc * BesselI0(beta * std::sqrt(1 - x * x)) / peak : 0.0;
            sum += h[std::size_t(m)];
        }
        // Every position passes a constant exactly, so the window's ripple leaves no hum at the ratio.
        float* row = kernel.rows.data() + std::size_t(r) * std::size_t(taps);
        for (int m = 0; m < taps; ++m) row[m] = static_cast<float>(h[std::size_t(m)] / sum);
    }
    return kernel;
}

// Four sums side by side, so the compiler may keep them in one vector register.
float Dot(const float* x, const float* h, int taps) {
    float a = 0, b = 0, c = 0, d = 0;
    for (int m = 0; m < taps; m += 4) {
        a += x[m] * h[m];
        b += x[m + 1] * h[m + 1];
        c += x[m + 2] * h[m + 2];
        d += x[m + 3] * h[m + 3];
    }
    return (a + b) + (c + d);
}

} // namespace

PcmData Resample(const PcmData& pcm, int rate) {
    if (rate <= 0 || pcm.sampleRate <= 0) throw std::invalid_argument("sample rates must be positive");
    PcmData out;
    out.sampleRate = rate;
    out.channels = pcm.channels;
    out.loop = pcm.loop;
    const std::size_t inFrames = pcm.Frames();
    if (inFrames == 0 || pcm.channels <= 0) return out;
    const auto channels = static_cast<std::size_t>(pcm.channels);

    // Output frame n stands at n * down / up input frames.
    const auto common = std::gcd(std::uint64_t(pcm.sampleRate), std::uint64_t(rate));
    const std::uint64_t up = std::uint64_t(rate) / common, down = std::uint64_t(pcm.sampleRate) / common;
    std::size_t outFrames = static_cast<std::size_t>(std::llround(double(inFrames) * double(up) / double(down)));
    if (pcm.loop) outFrames = std::max<std::size_t>(outFrames, 1);
    // A loop must close: where its frames do not divide by the ratio, it steps its input's frames
    // over its output's, a pitch change of less than a frame a round.
    const bool exact =
        up <= kMaxPhases && (!pcm.loop || std::uint64_t(outFrames) * down == std::uint64_t(inFrames) * up);
    const double step = pcm.loop ? double(inFrames) / double(outFrames) : double(down) / double(up);
    const Kernel kernel = Design(pcm.sampleRate, rate, exact ? int(up) : int(kMaxPhases));
    const int taps = kernel.Taps();

    // Each channel on its own, with `half` frames either side: silence, or the other end of a loop.
    const std::size_t padded = inFrames + std::size_t(taps) + 1;
    std::vector<std::vector<float>> input(channels, std::vector<float>(padded, 0.0f));
    for (std::size_t q = 0; q < padded; ++q) {
        const auto frame = static_cast<std::ptrdiff_t>(q) - kernel.half;
        std::size_t from;
        if (pcm.loop) {
            const auto n = static_cast<std::ptrdiff_t>(inFrames);
            from = static_cast<std::size_t>(((frame % n) + n) % n);
        } else if (frame >= 0 && frame < static_cast<std::ptrdiff_t>(inFrames)) {
            from = static_cast<std::size_t>(frame);
        } else {
            continue;
        }
        for (std::size_t c = 0; c < channels; ++c) input[c][q] = pcm.samples[from * channels + c];
    }

    out.samples.resize(outFrames * channels);
    std::vector<float> blended(static_cast<std::size_t>(taps));
    for (std::size_t n = 0; n < outFrames; ++n) {
        std::size_t frame;
        const float* row;
        if (exact) {
            const std::uint64_t position = std::uint64_t(n) * down;
            frame = static_cast<std::size_t>(position / up);
            row = kernel.Row(static_cast<int>(position % up));
        } else {
            const double position = double(n) * step;
            frame = static_cast<std::size_t>(position);
            const double at = (position - double(frame)) * kernel.phases;
            const int r = std::min(static_cast<int>(at), kernel.phases - 1);
            const float t = static_cast<float>(at - r);
            const float* a = kernel.Row(r);
            const float* b = kernel.Row(r + 1);
            for (int m = 0; m < taps; ++m) blended[std::size_t(m)] = a[m] + t * (b[m] - a[m]);
            row = blended.data();
        }
        for (std::size_t c = 0; c < channels; ++c) out.samples[n * channels + c] = Dot(&input[c][frame + 1], row, taps);
    }
    return out;
}

} // namespace engine
