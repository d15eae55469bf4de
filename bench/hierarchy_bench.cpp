// Cost of a frame over 4,096 objects hung in chains as deep as loading allows (16 chains of 256), against
// the same objects as children of one root (the baseline): every object's component reads its world
// position each frame, and each root moves (or every object does), so every world matrix is made again.
// A frame costs in proportion to the objects, so the ratio stays near 1 whatever the depth.

#include <benchmark/benchmark.h>

#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/scene/Serializer.h"

namespace {

using namespace engine;

class Follower : public Component {
    ENGINE_OBJECT(Follower, Component, "Bench.Follower")
public:
    bool leads = false;
    Vector3 seen;
    void Update() override {
        if (leads) GetTransform().SetLocalPosition(GetTransform().GetLocalPosition() + Vector3(0.001f, 0, 0));
        seen = GetTransform().GetPosition();
    }
};

constexpr int kObjects = 4096;

// `chains` roots, each with kObjects / chains - 1 descendants: one under the other, or all under the root.
void Frames(benchmark::State& state, int chains, bool nested, bool allMove) {
    App app;
    RegisterType<Follower>();
    for (int chain = 0; chain < chains; ++chain) {
        SceneObject* root = SceneObject::Create("Root");
        root->AddComponent<Follower>()->leads = true;
        SceneObject* last = root;
        for (int i = 1; i < kObjects / chains; ++i) {
            last = SceneObject::Create("Link", (nested ? last : root)->GetTransform());
            last->AddComponent<Follower>()->leads = allMove;
        }
    }
    HeadlessBackend backend(app);
    for (auto _ : state) backend.RunFrames(1);
    app.Shutdown();
}

void BM_FrameFlat4096(benchmark::State& state) { Frames(state, 1, false, false); }
BENCHMARK(BM_FrameFlat4096)->Unit(benchmark::kMicrosecond);

void BM_FrameChains4096Deep256(benchmark::State& state) {
    Frames(state, kObjects / kMaxHierarchyDepth, true, false);
    state.SetLabel("baseline:BM_FrameFlat4096");
}
BENCHMARK(BM_FrameChains4096Deep256)->Unit(benchmark::kMicrosecond);

void BM_FrameFlat4096AllMoving(benchmark::State& state) { Frames(state, 1, false, true); }
BENCHMARK(BM_FrameFlat4096AllMoving)->Unit(benchmark::kMicrosecond);

void BM_FrameChains4096Deep256AllMoving(benchmark::State& state) {
    Frames(state, kObjects / kMaxHierarchyDepth, true, true);
    state.SetLabel("baseline:BM_FrameFlat4096AllMoving");
}
BENCHMARK(BM_FrameChains4096Deep256AllMoving)->Unit(benchmark::kMicrosecond);

} // namespace
