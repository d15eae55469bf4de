// Cost of a pool fetch plus return next to the clone and destroy it replaces, and the heap allocations
// a fetch and return make once the pool is built. This program replaces the global operator new so it
// can count them ("allocs_per_iter"). The queue, the placement and the activation allocate nothing;
// a return by deactivation costs what the engine's deactivation of the object's components costs.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/services/pool/PoolingManager.h"

namespace {

using Quorvel::Managers::PoolingManager;
using Quorvel::Managers::Events::EventManager;
using Quorvel::Managers::Pool::PoolElement;
using Quorvel::Managers::Pool::PoolingData;
using Quorvel::Managers::Pool::PoolObject;

// Stands for the work a flying icon does when it is handed out.
class Icon : public engine::Component {
    ENGINE_OBJECT(Icon, engine::Component, "Bench.Pool.Icon")
public:
    void OnEnable() override { ++shown; }
    long shown = 0;
};

constexpr int kPoolSize = 32;

// A pool manager with two pools of kPoolSize icons: Currency goes back by itself when deactivated,
// CurrencyText only through an explicit return.
struct Pools {
    Pools() {
        bus.Initialize();
        icon = engine::SceneObject::Create("Icon");
        icon->AddComponent<PoolElement>();
        icon->AddComponent<Icon>();
        icon->SetActive(false);
        auto* data = engine::Asset::Create<PoolingData>();
        data->poolObjects = {PoolObject{icon, "Currency", kPoolSize, true},
                             PoolObject{icon, "CurrencyDropElement", 0, true},
                             PoolObject{icon, "CurrencyText", kPoolSize, false}};
        manager = engine::SceneObject::Create("Managers")->AddComponent<PoolingManager>();
        manager->poolingData = data;
        manager->poolParent = &engine::SceneObject::Create("Pool")->GetTransform();
        manager->Initialize(bus);
        // One round through every object, so that every component has woken and every list the
        // engine keeps has reached its size.
        for (int i = 0; i < 2 * kPoolSize; ++i) manager->GetObjectById(PoolID::Currency)->SetActive(false);
        for (int i = 0; i < 2 * kPoolSize; ++i)
            manager->GoBackToPool(PoolID::CurrencyText, *manager->GetObjectById(PoolID::CurrencyText));
    }
    engine::App app;
    EventManager bus;
    engine::SceneObject* icon = nullptr;
    PoolingManager* manager = nullptr;
};

void CountAllocations(benchmark::State& state, long before) {
    const long made = bench::HeapAllocations() - before;
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
    state.counters["allocs_total"] = benchmark::Counter(static_cast<double>(made));
}

void BM_PoolFetchAndGoBackOnDisable(benchmark::State& state) {
    Pools pools;
    const engine::Vector3 position(1, 2, 3);
    const long before = bench::HeapAllocations();
    for (auto _ : state) {
        engine::SceneObject* object = pools.manager->GetObjectById(PoolID::Currency, position);
        object->SetActive(false);
        benchmark::DoNotOptimize(object);
    }
    CountAllocations(state, before);
    state.SetLabel("baseline:BM_CloneAndDestroy");
}
BENCHMARK(BM_PoolFetchAndGoBackOnDisable);

void BM_PoolFetchAndExplicitReturn(benchmark::State& state) {
    Pools pools;
    const engine::Vector3 position(1, 2, 3);
    const long before = bench::HeapAllocations();
    for (auto _ : state) {
        engine::SceneObject* object = pools.manager->GetObjectById(PoolID::CurrencyText, position);
        pools.manager->GoBackToPool(PoolID::CurrencyText, *object);
        benchmark::DoNotOptimize(object);
    }
    CountAllocations(state, before);
    state.SetLabel("baseline:BM_CloneAndDestroy");
}
BENCHMARK(BM_PoolFetchAndExplicitReturn);

// The pool's own part: the queue and the placement, the object staying active between rounds.
void BM_PoolFetchAndReturnStayingActive(benchmark::State& state) {
    Pools pools;
    const engine::Vector3 position(1, 2, 3);
    const long before = bench::HeapAllocations();
    for (auto _ : state) {
        engine::SceneObject* object = pools.manager->GetObjectById(PoolID::CurrencyText, position);
        pools.manager->GoBackToPool(*object->GetComponent<PoolElement>());
        benchmark::DoNotOptimize(object);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_PoolFetchAndReturnStayingActive);

// What the pool saves: a clone of the same template, activated and then destroyed.
void BM_CloneAndDestroy(benchmark::State& state) {
    Pools pools;
    engine::World& world = pools.app.GetWorld();
    engine::Transform& parent = *pools.manager->poolParent.Get();
    const long before = bench::HeapAllocations();
    for (auto _ : state) {
        engine::SceneObject* object = world.Clone(*pools.icon, &parent);
        object->SetActive(true);
        engine::Object::DestroyImmediate(object);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_CloneAndDestroy);

} // namespace
