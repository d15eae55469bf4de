// Start-up of the game's own executable as a player starts it: from launching the runner offscreen
// (no display, Mesa's software GL) to its exit after the first frame is drawn, loading the manager
// scene, the first level's start and the UI's first draw. The aim is 0.2 s.

#include <benchmark/benchmark.h>

#include <chrono>

#include "Spawn.h"

namespace {

void BM_RunnerStartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bench::ChildRun run = bench::RunChild(BR_RUNNER, {"--offscreen", "--frames", "1"});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!run.succeeded) {
            state.SkipWithError("the offscreen runner failed; run it by hand to see why");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["startup_s"] = seconds;
    }
    state.SetLabel("aim:startup_s=0.2");
}
BENCHMARK(BM_RunnerStartUpToFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
