// The twenty shipped levels played by the bot, headless, each from a fresh start of the game to its
// outcome (and the two seconds after a win that its coins take to land): game seconds per wall second
// and the CPU a frame costs. The baseline replays the same plays, recorded, with no bot deciding: the
// game's own frames, so the ratio is what the bot's planning adds.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backends/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/App.h"
#include "engine/scene/SceneManager.h"
#include "game/bot/PlayLevel.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/replay/PlayRecord.h"
#include "game/replay/Recorder.h"
#include "game/replay/Replayer.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/services/analytics/AnalyticsSdk.h"

namespace {

constexpr int kLevels = 20;

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::filesystem::path Scratch() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "levels-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// What a batch of plays took.
struct Tally {
    std::int64_t frames = 0;
    double wall = 0, cpu = 0;
    int won = 0;
    void Report(benchmark::State& state) const {
        state.SetIterationTime(wall);
        state.counters["game_s_per_wall_s"] = static_cast<double>(frames) / 60.0 / wall;
        state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / static_cast<double>(frames);
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["levels_won"] = won;
    }
};

// The bot's play of every level, each recorded from the game's first frame.
std::vector<replay::PlayRecord> PlayAll(Tally& tally) {
    std::vector<replay::PlayRecord> plays;
    for (int level = 0; level < kLevels; ++level) {
        const std::filesystem::path folder = Scratch();
        bot::HeadlessGame game(folder);
        // Stored before the recorder takes what the run starts with, as Boot stores it.
        engine::Prefs::SetInt("Level", level);
        replay::Recorder recorder(engine::App::Current());
        const auto start = std::chrono::steady_clock::now();
        const double cpu = CpuSeconds();
        game.Boot(level);
        const auto player = bot::MakeBot();
        bot::PlayLimits limits;
        limits.afterWin = 2.0f;
        const bot::RunResult result = bot::PlayLevel(*player, [&game] { game.RunFrames(1); }, limits);
        tally.cpu += CpuSeconds() - cpu;
        tally.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        tally.won += result.outcome == bot::Outcome::Won;
        plays.push_back(recorder.Record());
        tally.frames += plays.back().Frames();
    }
    return plays;
}

void BM_TwentyLevelsReplayedWithNoBot(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    Quorvel::RegisterFrameworkTypes();
    RegisterGameplayTypes();
    for (auto _ : state) {
        Tally unused;
        const std::vector<replay::PlayRecord> plays = PlayAll(unused);
        Tally tally;
        for (const replay::PlayRecord& play : plays) {
            const std::filesystem::path folder = Scratch();
            engine::Prefs::UseFolder(folder);
            Quorvel::Sdk::AnalyticsSdk::UseFolder(folder);
            {
                engine::App app;
                engine::HeadlessBackend backend(app);
                replay::Replayer replayer(app, play);
                backend.SetFrameTimes([&replayer](double) { return replayer.NextFrameTime(); });
                const auto start = std::chrono::steady_clock::now();
                const double cpu = CpuSeconds();
                engine::SceneManager::LoadScene("ManagerScene", engine::LoadSceneMode::Single);
                backend.RunFrames(static_cast<int>(play.Frames()));
                tally.cpu += CpuSeconds() - cpu;
                tally.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                tally.frames += play.Frames();
                const replay::Replayer::Report report = replayer.Compare();
                tally.won += report.same;
                app.Shutdown();
                if (!report.same) {
                    engine::Prefs::Close();
                    Quorvel::Sdk::AnalyticsSdk::UseFolder({});
                    state.SkipWithError(("a replay went apart from its recording: " + report.text).c_str());
                    return;
                }
            }
            engine::Prefs::Close();
            Quorvel::Sdk::AnalyticsSdk::UseFolder({});
        }
        tally.Report(state);
    }
}
BENCHMARK(BM_TwentyLevelsReplayedWithNoBot)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TwentyLevelsPlayedByTheBot(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    Quorvel::RegisterFrameworkTypes();
    RegisterGameplayTypes();
    for (auto _ : state) {
        Tally tally;
        PlayAll(tally);
        tally.Report(state);
    }
    state.SetLabel("baseline:BM_TwentyLevelsReplayedWithNoBot/iterations:1/manual_time");
}
BENCHMARK(BM_TwentyLevelsPlayedByTheBot)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
