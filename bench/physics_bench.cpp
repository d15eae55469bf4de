// Cost of a physics step: 500 dynamic bodies, boxes and balls, falling onto and settling on a mesh
// ground with 20 trigger volumes, over the 250 steps from the drop. Ours is the engine's whole step
// (transform sync, the simulation, write-back, trigger contacts); the baseline is the simulation
// library's own stepSimulation inside those same steps of the same world, as the step times it.
// Figures are per step. Build with -DBR_BENCH=ON.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/App.h"

namespace {

constexpr int kBodies = 500;
constexpr int kTriggers = 20;
constexpr int kSteps = 250;
constexpr float kGround = 60;
constexpr int kCells = 40;

// A gently rolling square of kGround x kGround in kCells x kCells quads.
engine::Mesh* GroundMesh() {
    std::vector<engine::Vector3> vertices;
    const float step = kGround / kCells;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
            vertices.push_back({-kGround / 2 + static_cast<float>(x) * step,
                                0.15f * std::sin(0.7f * static_cast<float>(x + z)),
                                -kGround / 2 + static_cast<float>(z) * step});
    std::vector<std::uint32_t> indices;
    const auto at = [](int x, int z) { return static_cast<std::uint32_t>(z * (kCells + 1) + x); };
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x)
            indices.insert(indices.end(),
                           {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
    engine::Mesh* mesh = engine::Mesh::Create();
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(indices), 0);
    return mesh;
}

void BuildScene() {
    engine::SceneObject::Create("Ground")->AddComponent<engine::MeshCollider>()->SetMesh(GroundMesh());
    for (int i = 0; i < kTriggers; ++i) {
        auto* trigger = engine::SceneObject::Create("Trigger")->AddComponent<engine::BoxCollider>();
        trigger->GetTransform().SetPosition(
            {-20 + 10.0f * static_cast<float>(i % 5), 1, -15 + 10.0f * static_cast<float>(i / 5)});
        trigger->SetSize({3, 2, 3});
        trigger->SetTrigger(true);
    }
    for (int i = 0; i < kBodies; ++i) {
        engine::SceneObject* object = engine::SceneObject::Create("Body");
        object->GetTransform().SetPosition({-18 + 1.5f * static_cast<float>(i % 25),
                                            1 + 0.3f * static_cast<float>(i % 7),
                                            -15 + 1.5f * static_cast<float>(i / 25)});
        if (i % 2)
            object->AddComponent<engine::SphereCollider>();
        else
            object->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 0.5f, 0.8f});
        object->AddComponent<engine::Rigidbody>();
    }
}

// Runs the steps of a fresh scene and gives the mean times per step. The first step, which also
// builds every shape and body, is left out.
engine::PhysicsStepStats MeanStep() {
    engine::App app;
    BuildScene();
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    physics.Simulate(0.02f);
    engine::PhysicsStepStats mean;
    for (int i = 0; i < kSteps; ++i) {
        physics.Simulate(0.02f);
        mean.seconds += physics.LastStep().seconds / kSteps;
        mean.simulationSeconds += physics.LastStep().simulationSeconds / kSteps;
    }
    return mean;
}

// Also counts, within the same steps, what the step adds to the library's share ("added", 0.1 is 10%).
void BM_PhysicsStep500Bodies20Triggers(benchmark::State& state) {
    double added = 0;
    for (auto _ : state) {
        const engine::PhysicsStepStats mean = MeanStep();
        state.SetIterationTime(mean.seconds);
        added += (mean.seconds - mean.simulationSeconds) / mean.simulationSeconds;
    }
    state.counters["added"] = added / static_cast<double>(state.iterations());
    state.SetLabel("baseline:BM_LibraryStepSimulation500Bodies20Triggers/iterations:5/manual_time");
}
BENCHMARK(BM_PhysicsStep500Bodies20Triggers)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_LibraryStepSimulation500Bodies20Triggers(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(MeanStep().simulationSeconds);
}
BENCHMARK(BM_LibraryStepSimulation500Bodies20Triggers)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

} // namespace
