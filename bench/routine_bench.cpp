// Cost of frame routines: resuming many waiting routines in the routine step, and starting and
// stopping one by its handle while many others run.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "engine/runtime/Routine.h"

namespace {

class Owner : public engine::Component {
    ENGINE_OBJECT(Owner, engine::Component, "Bench.RoutineOwner")
public:
    engine::Routine Ticking() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    }
    long ticks = 0;
};

constexpr int kOwners = 100;
constexpr int kRoutines = 10000;

std::vector<Owner*> StartTicking(int routines) {
    std::vector<Owner*> owners;
    for (int i = 0; i < kOwners; ++i) owners.push_back(engine::SceneObject::Create("Owner")->AddComponent<Owner>());
    for (int i = 0; i < routines; ++i) owners[i % kOwners]->StartRoutine(owners[i % kOwners]->Ticking());
    return owners;
}

void BM_RoutineStep10k(benchmark::State& state) {
    engine::App app;
    StartTicking(kRoutines);
    for (auto _ : state) {
        app.GetClock().BeginFrame(1.0 / 60.0);
        app.GetScheduler().RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * kRoutines);
    state.SetLabel("baseline:BM_PlainResume10k");
}
BENCHMARK(BM_RoutineStep10k);

// The same coroutines resumed straight from a list: what the routine step costs without its
// bookkeeping (owner checks, waits, stopping).
void BM_PlainResume10k(benchmark::State& state) {
    engine::App app;
    Owner* owner = engine::SceneObject::Create("Owner")->AddComponent<Owner>();
    std::vector<engine::Routine::Handle> coroutines;
    for (int i = 0; i < kRoutines; ++i) coroutines.push_back(owner->Ticking().Release());
    for (auto _ : state) {
        app.GetClock().BeginFrame(1.0 / 60.0);
        for (engine::Routine::Handle coroutine : coroutines) coroutine.resume();
    }
    for (engine::Routine::Handle coroutine : coroutines) coroutine.destroy();
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_PlainResume10k);

void BM_StartStopAmong10k(benchmark::State& state) {
    engine::App app;
    std::vector<Owner*> owners = StartTicking(kRoutines);
    Owner& owner = *owners.front();
    for (auto _ : state) owner.StopRoutine(owner.StartRoutine(owner.Ticking()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StartStopAmong10k);

} // namespace
