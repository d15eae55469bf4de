// Peak resident memory of the offscreen runner, the game's own executable drawing with no display,
// over a run of 600 frames and one ten times as long. A runner whose memory holds flat ends both near
// the same figure; "growth" is the second over the first.

#include <benchmark/benchmark.h>

#include <string>

#include "Spawn.h"

namespace {

// Runs the runner offscreen for `frames` frames; its peak resident set in MiB, or a negative number
// when it could not run or did not succeed.
double PeakMiB(int frames, std::string& error) {
    const bench::ChildRun run = bench::RunChild(BR_RUNNER, {"--offscreen", "--frames", std::to_string(frames)});
    if (!run.succeeded) {
        error = "the offscreen runner failed (" + std::to_string(frames) + " frames); run it by hand to see why";
        return -1;
    }
    return static_cast<double>(run.usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void BM_OffscreenRunnerPeakMemory(benchmark::State& state) {
    double short_ = 0, long_ = 0;
    std::string error;
    for (auto _ : state) {
        short_ = PeakMiB(600, error);
        long_ = short_ > 0 ? PeakMiB(6000, error) : -1;
    }
    if (short_ <= 0 || long_ <= 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["peak_MiB_600_frames"] = short_;
    state.counters["peak_MiB_6000_frames"] = long_;
    state.counters["growth"] = long_ / short_;
}
// Two runs of the game take tens of seconds: once is enough, whatever repetitions the others take.
BENCHMARK(BM_OffscreenRunnerPeakMemory)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

} // namespace
