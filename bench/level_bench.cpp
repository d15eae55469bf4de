// The shipped game played headless through the real manager scene by a scripted finger (GameBot.h):
//
// - BM_ShippedLevels: every shipped level in turn from a fresh start, each played to its outcome and
//   through its panel's tap. Per level, game seconds per wall-clock second spent in the app's frames
//   (the aim: 1,000 or more) and whether it was won; over all, the wall time of a frame, the heap
//   allocations the app makes per frame of play (from two seconds after the start to the outcome) and
//   the share of those frames that allocate at all (catching an item may; a plain frame does not).
// - BM_ManyLevels/N: N levels one after another in one run. As the second level starts (one level
//   played) and as the same content starts for the last time (after N, about), the live meshes,
//   textures, materials, scene objects and objects of every kind (and those at the second start of
//   that content, when the other levels' assets have all been loaded once), and the resident memory:
//   a game that releases what each level makes counts the same at both.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "AllocationCounter.h"
#include "GameBot.h"
#include "engine/core/Asset.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "quorvel/core/registry/MainManager.h"

namespace {

constexpr double kAimGameSecondsPerWallSecond = 1000.0;

void BM_ShippedLevels(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(getenv("BR_LOG") != nullptr);
    for (auto _ : state) {
        bench::GameBot bot(bench::HeapAllocations);
        bot.Boot();
        const int levels = bench::GameBot::ShippedLevels();
        double wall = 0;
        int frames = 0, playFrames = 0, allocating = 0, won = 0;
        long playAllocations = 0;
        for (int level = 0; level < levels; ++level) {
            const bench::LevelResult result = bot.PlayLevel();
            wall += result.wallSeconds;
            frames += result.frames;
            playFrames += result.playFrames;
            playAllocations += result.playAllocations;
            allocating += result.playFramesAllocating;
            won += result.won;
            const std::string name = "level" + std::to_string(level + 1);
            state.counters[name + "_game_s_per_wall_s"] = result.frames * bench::GameBot::kFrame / result.wallSeconds;
            state.counters[name + "_won"] = result.won;
            state.counters[name + "_caught_mass"] = result.caughtMass;
        }
        state.SetIterationTime(wall);
        state.counters["game_s_per_wall_s"] = frames * bench::GameBot::kFrame / wall;
        state.counters["us_per_frame"] = wall / frames * 1e6;
        state.counters["allocs_per_frame"] = playFrames > 0 ? static_cast<double>(playAllocations) / playFrames : -1;
        state.counters["frames_allocating"] = playFrames > 0 ? static_cast<double>(allocating) / playFrames : -1;
        state.counters["levels_won"] = won;
    }
    state.SetLabel("aim:game_s_per_wall_s=" + std::to_string(static_cast<int>(kAimGameSecondsPerWallSecond)));
}
BENCHMARK(BM_ShippedLevels)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// What is alive now, of the kinds a level could leave behind.
struct Census {
    double meshes = 0, textures = 0, materials = 0, sceneObjects = 0, objects = 0, residentMiB = 0;

    static Census Take() {
        Census census;
        census.meshes = static_cast<double>(engine::Asset::Count(engine::Mesh::StaticType()));
        census.textures = static_cast<double>(engine::Asset::Count(engine::Texture::StaticType()));
        census.materials = static_cast<double>(engine::Asset::Count(engine::Material::StaticType()));
        for (const auto& scene : engine::World::Current().Scenes())
            census.sceneObjects += static_cast<double>(scene->ObjectCount());
        for (const engine::detail::ObjectSlot& slot : engine::detail::objectSlots) census.objects += slot.object != nullptr;
        long pages = 0, resident = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
            std::fclose(statm);
        }
        census.residentMiB = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
        return census;
    }
};

void BM_ManyLevels(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(getenv("BR_LOG") != nullptr);
    const int levels = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bench::GameBot bot;
        // Taken as each level starts, by the content it plays: the level after the first is set
        // against the last start of that same content, so any play order compares like with like.
        std::map<std::string, std::pair<int, Census>> firstStart, secondStart, lastStart;
        int played = 0;
        std::string second;
        bot.onStart = [&] {
            const auto* registry = Quorvel::Managers::MainManager::Instance();
            std::string content = registry->LastLoadedScene();
            if (const engine::SceneObject* level = registry->LastLoadedSceneTemplate().Get())
                content += "/" + level->GetName();
            if (played == 1) second = content;
            lastStart[content] = {played, Census::Take()};
            if (!firstStart.try_emplace(content, lastStart[content]).second)
                secondStart.try_emplace(content, lastStart[content]);
        };
        bot.Boot();
        double wall = 0;
        int won = 0;
        for (; played < levels; ++played) {
            const bench::LevelResult result = bot.PlayLevel();
            wall += result.wallSeconds;
            won += result.won;
        }
        state.SetIterationTime(wall);
        if (second.empty()) {
            state.SkipWithError("the run needs two levels or more");
            break;
        }
        const Census& first = firstStart[second].second;
        const auto& [lastAt, last] = lastStart[second];
        const auto both = [&state](const std::string& name, double early, double late) {
            state.counters[name + "_after_1"] = early;
            state.counters[name + "_after_N"] = late;
        };
        both("meshes", first.meshes, last.meshes);
        both("textures", first.textures, last.textures);
        both("materials", first.materials, last.materials);
        both("scene_objects", first.sceneObjects, last.sceneObjects);
        both("objects", first.objects, last.objects);
        // Objects of every kind include the assets the levels seen so far have loaded (templates hold
        // objects of their own), which the first count predates: the second visit has them all.
        state.counters["objects_at_second_visit"] = secondStart.count(second) ? secondStart[second].second.objects : -1;
        state.counters["played_before_last"] = lastAt;
        state.counters["rss_MiB_after_1"] = first.residentMiB;
        state.counters["rss_growth_MiB"] = last.residentMiB - first.residentMiB;
        state.counters["levels_won"] = won;
    }
    state.SetLabel("aim:rss_growth_MiB=1");
}
// A long run: once is enough, whatever repetitions the others take.
BENCHMARK(BM_ManyLevels)->Arg(1000)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

} // namespace
