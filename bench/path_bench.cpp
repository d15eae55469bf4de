// A default zig-zag track (five points, 100 units of legs, ten-step arcs at its corners, seed 1),
// generated once as the authoring command does. "BuildTrack" samples its vertex path from the Bézier
// path and builds the road mesh on it, the work of every rebuild; "ClosestDistance" is 10,000
// closest-distance queries from points scattered around the road, the follower's per-frame question.
// Build with -DBR_BENCH=ON.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/runtime/App.h"
#include "quorvel/pathgen/AutoZigZagPathGenerator.h"
#include "quorvel/pathgen/RoadMeshCreator.h"

namespace {

using namespace engine;

constexpr int kQueries = 10000;

struct Track {
    App app;
    AutoZigZagPathGenerator* generator = nullptr;
    PathComponent* path = nullptr;
    RoadMeshCreator* road = nullptr;

    Track() {
        app.SetEditing(true);
        Random::InitState(1);
        generator = SceneObject::Create("Track")->AddComponent<AutoZigZagPathGenerator>();
        generator->GeneratePath();
        app.GetWorld().RunDeferredDestruction();
        path = generator->GetComponent<PathComponent>();
        road = generator->GetComponent<RoadMeshCreator>();
        road->autoUpdate = false;
    }
};

void BM_BuildTrack(benchmark::State& state) {
    Track track;
    for (auto _ : state) {
        track.path->NotifyPathModified();  // drops the sampled path, so the road's query samples it again
        track.road->CreateRoadMesh();
        benchmark::DoNotOptimize(track.road->mesh->GetVertices().data());
    }
    state.counters["vertices"] = static_cast<double>(track.path->GetVertexPath().NumPoints());
}
BENCHMARK(BM_BuildTrack)->Unit(benchmark::kMicrosecond);

void BM_ClosestDistance(benchmark::State& state) {
    Track track;
    const VertexPath& path = track.path->GetVertexPath();
    std::vector<Vector3> points;
    points.reserve(kQueries);
    for (int i = 0; i < kQueries; ++i)
        points.push_back(path.GetPointAtTime(Random::Value()) + Vector3(Random::Range(-4.0f, 4.0f), Random::Range(0.0f, 2.0f),
                                                                       Random::Range(-4.0f, 4.0f)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Vector3& point : points) sum += path.GetClosestDistanceAlongPath(point);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_ClosestDistance)->Unit(benchmark::kMillisecond);

} // namespace
