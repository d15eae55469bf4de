// What the inspector costs the game's frames: the scale demo simulated headless for 10 s of game time
// at the phone's 1080 x 1920, without the inspector (the baseline), with it installed and closed
// (what every run of a game that carries it pays), and open with the scale selected, its tree and
// properties drawn every frame. The scale's gain is 0, so the run never tips and every frame does the
// same work. Counters: milliseconds and heap allocations per frame (the inspector's own included).

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/backends/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/inspector/Inspector.h"
#include "engine/inspector/Items.h"
#include "engine/runtime/App.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ScaleController.h"
#include "game/gameplay/demo/DemoBus.h"
#include "game/gameplay/demo/ItemDropper.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrames = 600;

enum class Installed { None, Closed, Open };

void Demo(benchmark::State& state, Installed inspector) {
    engine::Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        engine::App app;
        RegisterGameplayTypes();
        DemoBus bus;
        engine::HeadlessBackend backend(app, kFrame);
        if (inspector != Installed::None) app.Subsystem<engine::Inspector>();
        engine::SceneManager::LoadScene("ScaleDemo", engine::LoadSceneMode::Single);
        backend.RunFrames(2);
        ItemDropper* dropper = engine::World::Current().FindObjectOfType<ItemDropper>();
        if (!dropper) {
            state.SkipWithError("the demo scene has no ItemDropper");
            break;
        }
        dropper->scale->percentage = 0.0f;
        if (inspector == Installed::Open) {
            engine::Inspector& shown = app.Subsystem<engine::Inspector>();
            shown.Open();
            shown.Select(&dropper->scale->GetSceneObject());
            backend.RunFrames(2);
        }
        const long allocations = engine::inspector::HeapAllocationsSoFar();
        const auto start = std::chrono::steady_clock::now();
        backend.RunFrames(kFrames);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["ms_per_frame"] = seconds * 1000.0 / kFrames;
        state.counters["allocations_per_frame"] =
            static_cast<double>(engine::inspector::HeapAllocationsSoFar() - allocations) / kFrames;
        app.Shutdown();
    }
}

void BM_ScaleDemoFrames(benchmark::State& state) { Demo(state, Installed::None); }
BENCHMARK(BM_ScaleDemoFrames)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScaleDemoFramesInspectorClosed(benchmark::State& state) {
    Demo(state, Installed::Closed);
    state.SetLabel("baseline:BM_ScaleDemoFrames/iterations:1/manual_time");
}
BENCHMARK(BM_ScaleDemoFramesInspectorClosed)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScaleDemoFramesInspectorOpen(benchmark::State& state) {
    Demo(state, Installed::Open);
    state.SetLabel("baseline:BM_ScaleDemoFrames/iterations:1/manual_time");
}
BENCHMARK(BM_ScaleDemoFramesInspectorOpen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
