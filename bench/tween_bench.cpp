// Cost of the tween step: 10,000 running float tweens advanced for a frame (of fields, through a
// getter and setter given as function objects, and through member ones, the templated path), next to
// a hand-written loop
// over the same values with the ease written out inline (what a programmer would write without a tween
// engine, and the figure the step is held against), and to that loop calling the engine's ease; and
// making plus killing 10,000 tweens by identifier.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/runtime/App.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr int kCount = 10000;
constexpr float kStep = 1e-4f;  // small enough that no tween finishes while measured

float From(int i) { return static_cast<float>(i % 7); }
float To(int i) { return 10.0f + static_cast<float>(i % 13); }
float Duration(int i) { return 100.0f + static_cast<float>(i % 50); }

// Advances the running tweens as the frame's tween step does, once every tween has started.
void StepTweens(benchmark::State& state, engine::App& app) {
    app.Frame(1.0 / 60.0);  // every tween starts, reading its start value
    engine::TweenManager& manager = engine::TweenManager::Current();
    for (auto _ : state) {
        manager.Update(kStep, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel("baseline:BM_InlinedEase10k");
}

// Tweens of float fields, each writing its value where the hand-written loop writes it.
void BM_Tween10k(benchmark::State& state) {
    engine::App app;
    std::vector<float> values(kCount);
    for (int i = 0; i < kCount; ++i) {
        values[i] = From(i);
        engine::Tween::To(values[i], To(i), Duration(i));
    }
    StepTweens(state, app);
}
BENCHMARK(BM_Tween10k);

// The same through a getter and a setter, which the step calls for every tween.
void BM_TweenSetter10k(benchmark::State& state) {
    engine::App app;
    std::vector<float> values(kCount);
    for (int i = 0; i < kCount; ++i) {
        float* value = &values[i];
        *value = From(i);
        engine::Tween::To([value] { return *value; }, [value](float v) { *value = v; }, To(i), Duration(i));
    }
    StepTweens(state, app);
}
BENCHMARK(BM_TweenSetter10k);

// A value behind a getter and a setter, as a component has them.
struct Settable {
    float value = 0;
    float Get() const { return value; }
    void Set(float v) { value = v; }
};

// The same through members, the templated setter path: a direct call, no function object.
void BM_TweenMemberSetter10k(benchmark::State& state) {
    engine::App app;
    std::vector<Settable> values(kCount);
    for (int i = 0; i < kCount; ++i) {
        values[i].value = From(i);
        engine::Tween::To<&Settable::Get, &Settable::Set>(values[i], To(i), Duration(i));
    }
    StepTweens(state, app);
}
BENCHMARK(BM_TweenMemberSetter10k);

struct Plain {
    float from, to, duration, time;
};

// The default ease, OutQuad, by hand, clamped as the engine clamps it.
inline float OutQuadByHand(float t) {
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float u = 1.0f - t;
    return 1.0f - u * u;
}

void BM_InlinedEase10k(benchmark::State& state) {
    std::vector<Plain> items(kCount);
    std::vector<float> values(kCount);
    for (int i = 0; i < kCount; ++i) items[i] = {From(i), To(i), Duration(i), 0.0f};
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            Plain& item = items[i];
            item.time += kStep;
            values[i] = item.from + (item.to - item.from) * OutQuadByHand(item.time / item.duration);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_InlinedEase10k);

void BM_PlainEase10k(benchmark::State& state) {
    std::vector<Plain> items(kCount);
    std::vector<float> values(kCount);
    for (int i = 0; i < kCount; ++i) items[i] = {From(i), To(i), Duration(i), 0.0f};
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            Plain& item = items[i];
            item.time += kStep;
            const float eased = engine::EvaluateEase(engine::kDefaultEase, item.time / item.duration);
            values[i] = item.from + (item.to - item.from) * eased;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel("baseline:BM_InlinedEase10k");
}
BENCHMARK(BM_PlainEase10k);

void BM_StartKillById10k(benchmark::State& state) {
    engine::App app;
    float value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            engine::Tween::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 1.0f).SetId("Lol");
        benchmark::DoNotOptimize(engine::Tween::KillById("Lol"));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StartKillById10k)->Unit(benchmark::kMicrosecond);

} // namespace
