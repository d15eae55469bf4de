// The scale demo simulated headless for 60 s of game time while 100 items are dropped on the scale
// (one every 0.6 s), reported as simulated seconds per wall-clock second. The scale's gain is set to
// 0 so that it never tips and every item stays in play. The baseline drops the same items on the
// same scale with the weighing taken out (untagged items without their component, which the pans pass
// over): the physics alone, so the ratio is what the gameplay layer costs on top of it. In both, the
// dropper takes away what has lain on the ground for a while, as the demo does.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/backends/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runtime/App.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ScaleController.h"
#include "game/gameplay/demo/DemoBus.h"
#include "game/gameplay/demo/ItemDropper.h"

namespace {

constexpr int kItems = 100;
constexpr double kGameSeconds = 60.0;
constexpr double kFrame = 1.0 / 60.0;

void ScaleDemo(benchmark::State& state, bool weighing) {
    engine::Log::SetConsoleEnabled(false);
    int itemsInPans = 0;
    for (auto _ : state) {
        engine::App app;
        RegisterGameplayTypes();
        DemoBus bus;
        engine::HeadlessBackend backend(app, kFrame);
        engine::SceneManager::LoadScene("ScaleDemo", engine::LoadSceneMode::Single);
        backend.RunFrames(2);
        ItemDropper* dropper = engine::World::Current().FindObjectOfType<ItemDropper>();
        if (!dropper) {
            state.SkipWithError("the demo scene has no ItemDropper");
            break;
        }
        dropper->interval = static_cast<float>(kGameSeconds / kItems);
        dropper->scale->percentage = 0.0f;
        if (!weighing)
            for (const auto& kind : dropper->items) {
                kind->SetTag("Untagged");
                engine::Object::DestroyImmediate(kind->GetComponent<CollectableItem>());
            }
        const auto start = std::chrono::steady_clock::now();
        backend.RunFrames(static_cast<int>(kGameSeconds / kFrame + 0.5));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["sim_s_per_wall_s"] = kGameSeconds / seconds;
        state.counters["items"] = dropper->Dropped();
        state.counters["items_in_play"] = dropper->InPlay();
        itemsInPans = 0;
        if (weighing)
            for (const auto& pan : dropper->scale->Cubbies) itemsInPans += static_cast<int>(pan->Items.size());
        state.counters["items_in_pans"] = itemsInPans;
        app.Shutdown();
    }
}

void BM_ScaleDemoPhysicsOnly60s100Items(benchmark::State& state) { ScaleDemo(state, false); }
BENCHMARK(BM_ScaleDemoPhysicsOnly60s100Items)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScaleDemo60s100Items(benchmark::State& state) {
    ScaleDemo(state, true);
    state.SetLabel("baseline:BM_ScaleDemoPhysicsOnly60s100Items/iterations:1/manual_time");
}
BENCHMARK(BM_ScaleDemo60s100Items)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
