// Cost of the object model's hot paths: dispatching frame updates and building/freeing objects.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/runtime/App.h"

namespace {

// Sets the world's update dispatch against a bare virtual loop over the same number of spinners,
// and times making and destroying objects. MakeSpinners prepares both dispatch benchmarks, and the
// frame it runs must come before the first measured dispatch. The create and destroy benchmark
// begins with no objects and destroys its own in every pass.
class Spinner : public engine::Component {
    ENGINE_OBJECT(Spinner, engine::Component, "Bench.Spinner")
public:
    void Update() override { angle += 1.5f; }
    float angle = 0;
};

// Overrides no Update; it is there to give each object in BM_CreateDestroy10k a second component.
class Marker : public engine::Component {
    ENGINE_OBJECT(Marker, engine::Component, "Bench.Marker")
public:
    int value = 0;
};

constexpr int kCount = 10000;

std::vector<Spinner*> MakeSpinners(engine::App& app) {
    std::vector<Spinner*> spinners;
    for (int i = 0; i < kCount; ++i)
        spinners.push_back(engine::SceneObject::Create("Spinner")->AddComponent<Spinner>());
    app.Frame(1.0 / 60.0);  // Start runs, so every spinner is in the update list
    return spinners;
}

void BM_UpdateDispatch10k(benchmark::State& state) {
    engine::App app;
    MakeSpinners(app);
    for (auto _ : state) app.GetWorld().RunUpdates();
    state.SetLabel("baseline:BM_PlainVirtualLoop10k");
}
BENCHMARK(BM_UpdateDispatch10k);

void BM_PlainVirtualLoop10k(benchmark::State& state) {
    engine::App app;
    std::vector<Spinner*> spinners = MakeSpinners(app);
    // Base pointers make the calls in the loop below go through virtual dispatch.
    std::vector<engine::Component*> components(spinners.begin(), spinners.end());
    for (auto _ : state) {
        for (engine::Component* component : components) component->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualLoop10k);

void BM_CreateDestroy10k(benchmark::State& state) {
    engine::App app;
    std::vector<engine::SceneObject*> objects(kCount);
    for (auto _ : state) {
        for (auto& object : objects) {
            object = engine::SceneObject::Create("Item");
            object->AddComponent<Spinner>();
            object->AddComponent<Marker>();
        }
        for (auto* object : objects) engine::Object::Destroy(object);
        // Part of the timed loop, so the deferred work is counted and does not pile up from one
        // pass to the next.
        app.GetWorld().RunDeferredDestruction();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_CreateDestroy10k)->Unit(benchmark::kMillisecond);

} // namespace
