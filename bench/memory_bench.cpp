// Peak resident memory of the offscreen runner, the game's own executable drawing with no display,
// over a run of 600 frames and one ten times as long. A runner whose memory holds flat ends both near
// the same figure; "growth" is the second over the first.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the runner offscreen for `frames` frames; its peak resident set in MiB, or a negative number
// when it could not run or did not succeed.
double PeakMiB(int frames, std::string& error) {
    const std::string count = std::to_string(frames);
    std::vector<char*> argv = {const_cast<char*>(BR_RUNNER), const_cast<char*>("--offscreen"),
                               const_cast<char*>("--frames"), const_cast<char*>(count.c_str()), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, BR_RUNNER, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        error = std::string("cannot start ") + BR_RUNNER;
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the offscreen runner failed (" + count + " frames); run it by hand to see why";
        return -1;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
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
