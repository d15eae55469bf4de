// Cost of a physics step: 500 dynamic bodies, boxes and balls, falling onto and settling on a mesh
// ground with 20 trigger volumes, over the 250 steps from the drop. Ours is the engine's whole step
// (transform sync, the simulation, write-back, trigger contacts). The baseline is the same scene in a
// world built on the simulation library alone, as it ships: its own collision algorithms, none of our
// callbacks, the triggers as objects without contact response that it pairs in its own step.
//
// Figures are the mean step. Counters: "vs_stock", our step over the stock world's, both stepped in
// turn within each iteration so the machine's load weighs on both alike; "allocs_per_step", our heap
// allocations per step over the last 100 steps, when the heap has settled ("stock_allocs_per_step"
// the same for the stock world); "added", what the step adds to the library's share of it (0.1 is
// 10 %); "awake" and "fallen", the bodies still moving at the end and those that went through the
// ground ("stock_awake", "stock_fallen" in the stock world). Build with -DBR_BENCH=ON.

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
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
constexpr int kSettledSteps = 100;  // the last steps, over which allocations are counted
constexpr float kStep = 0.02f;
constexpr float kGround = 60;
constexpr int kCells = 40;

const engine::Vector3 kBoxSize{0.8f, 0.5f, 0.8f};
constexpr float kBallRadius = 0.5f;    // the sphere collider's default
constexpr float kAngularDrag = 0.05f;  // the rigidbody's default
const engine::Vector3 kTriggerSize{3, 2, 3};

// A gently rolling square of kGround x kGround in kCells x kCells quads.
struct Ground {
    std::vector<engine::Vector3> vertices;
    std::vector<std::uint32_t> indices;
};

Ground MakeGround() {
    Ground ground;
    const float step = kGround / kCells;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
            ground.vertices.push_back({-kGround / 2 + static_cast<float>(x) * step,
                                       0.15f * std::sin(0.7f * static_cast<float>(x + z)),
                                       -kGround / 2 + static_cast<float>(z) * step});
    const auto at = [](int x, int z) { return static_cast<std::uint32_t>(z * (kCells + 1) + x); };
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x)
            ground.indices.insert(ground.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z),
                                                         at(x, z + 1), at(x + 1, z + 1)});
    return ground;
}

engine::Vector3 TriggerPosition(int i) {
    return {-20 + 10.0f * static_cast<float>(i % 5), 1, -15 + 10.0f * static_cast<float>(i / 5)};
}

engine::Vector3 BodyPosition(int i) {
    return {-18 + 1.5f * static_cast<float>(i % 25), 1 + 0.3f * static_cast<float>(i % 7),
            -15 + 1.5f * static_cast<float>(i / 25)};
}

bool IsBall(int i) { return i % 2 != 0; }

// The mean step of a run, the heap allocations per step over its last steps, and how many bodies
// are still awake at its end and have fallen through the ground.
struct Run {
    double seconds = 0;
    double simulationSeconds = 0;
    double allocationsPerStep = 0;
    int awake = 0;
    int fallen = 0;
};

// Below this a body has gone through the ground, whose lowest point is at -0.15.
constexpr float kFallen = -0.5f;

// Steps a fresh scene of our engine. The first step, which also builds every shape and body, is
// left out.
Run OurWorld() {
    engine::App app;
    const Ground ground = MakeGround();
    engine::Mesh* mesh = engine::Mesh::Create();
    mesh->SetVertices(ground.vertices);
    mesh->SetTriangles(ground.indices, 0);
    engine::SceneObject::Create("Ground")->AddComponent<engine::MeshCollider>()->SetMesh(mesh);
    for (int i = 0; i < kTriggers; ++i) {
        auto* trigger = engine::SceneObject::Create("Trigger")->AddComponent<engine::BoxCollider>();
        trigger->GetTransform().SetPosition(TriggerPosition(i));
        trigger->SetSize(kTriggerSize);
        trigger->SetTrigger(true);
    }
    for (int i = 0; i < kBodies; ++i) {
        engine::SceneObject* object = engine::SceneObject::Create("Body");
        object->GetTransform().SetPosition(BodyPosition(i));
        if (IsBall(i))
            object->AddComponent<engine::SphereCollider>()->SetRadius(kBallRadius);
        else
            object->AddComponent<engine::BoxCollider>()->SetSize(kBoxSize);
        object->AddComponent<engine::Rigidbody>()->SetAngularDrag(kAngularDrag);
    }
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    physics.Simulate(kStep);
    Run run;
    long allocations = 0;
    for (int i = 0; i < kSteps; ++i) {
        const long before = bench::HeapAllocations();
        physics.Simulate(kStep);
        if (i >= kSteps - kSettledSteps) allocations += bench::HeapAllocations() - before;
        run.seconds += physics.LastStep().seconds / kSteps;
        run.simulationSeconds += physics.LastStep().simulationSeconds / kSteps;
    }
    run.allocationsPerStep = static_cast<double>(allocations) / kSettledSteps;
    for (engine::Rigidbody* body : app.GetWorld().FindObjectsOfType<engine::Rigidbody>()) {
        if (!body->IsSleeping()) ++run.awake;
        if (body->GetTransform().GetPosition().y < kFallen) ++run.fallen;
    }
    return run;
}

// The same scene in a world of the library alone. Bodies carry what ours give them: mass 1, the
// inertia of their shape, the angular damping our drag of 0.05 comes to at the fixed step, and the
// same swept motion for fast small bodies.
class StockWorld {
public:
    StockWorld() : ground_(MakeGround()) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        vertices_.reserve(ground_.vertices.size() * 3);
        for (const engine::Vector3& v : ground_.vertices) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
        for (std::uint32_t index : ground_.indices) indices_.push_back(static_cast<int>(index));
        mesh_ = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices_.size() / 3), indices_.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(ground_.vertices.size()), vertices_.data(), static_cast<int>(3 * sizeof(float)));
        groundShape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true, true);
        AddStatic(*groundShape_, btVector3(0, 0, 0), false);
        triggerShape_ =
            std::make_unique<btBoxShape>(btVector3(kTriggerSize.x, kTriggerSize.y, kTriggerSize.z) * 0.5f);
        for (int i = 0; i < kTriggers; ++i) {
            const engine::Vector3 at = TriggerPosition(i);
            AddStatic(*triggerShape_, btVector3(at.x, at.y, at.z), true);
        }
        boxShape_ = std::make_unique<btBoxShape>(btVector3(kBoxSize.x, kBoxSize.y, kBoxSize.z) * 0.5f);
        ballShape_ = std::make_unique<btSphereShape>(kBallRadius);
        const double dt = kStep;
        const auto angularDamping = static_cast<btScalar>(1.0 - std::pow(1.0 + kAngularDrag * dt, -1.0 / dt));
        for (int i = 0; i < kBodies; ++i) {
            btCollisionShape& shape = IsBall(i) ? *ballShape_ : *boxShape_;
            btVector3 inertia;
            shape.calculateLocalInertia(1, inertia);
            const engine::Vector3 at = BodyPosition(i);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
            info.m_angularDamping = angularDamping;
            auto body = std::make_unique<btRigidBody>(info);
            btVector3 min, max;
            shape.getAabb(btTransform::getIdentity(), min, max);
            const btVector3 size = max - min;
            const btScalar thickness = std::min({size.x(), size.y(), size.z()});
            body->setCcdMotionThreshold(thickness * 0.25f);
            body->setCcdSweptSphereRadius(thickness * 0.4f);
            world_.addRigidBody(body.get());
            bodies_.push_back(std::move(body));
        }
    }

    ~StockWorld() {
        for (auto& body : bodies_) world_.removeRigidBody(body.get());
        for (auto& object : statics_) world_.removeCollisionObject(object.get());
    }

    StockWorld(const StockWorld&) = delete;
    StockWorld& operator=(const StockWorld&) = delete;

    // Steps it as ours is stepped, timing each step; the first step is left out as in ours.
    Run Steps() {
        using Clock = std::chrono::steady_clock;
        world_.stepSimulation(kStep, 0);
        Run run;
        long allocations = 0;
        for (int i = 0; i < kSteps; ++i) {
            const long before = bench::HeapAllocations();
            const Clock::time_point start = Clock::now();
            world_.stepSimulation(kStep, 0);
            run.seconds += std::chrono::duration<double>(Clock::now() - start).count() / kSteps;
            if (i >= kSteps - kSettledSteps) allocations += bench::HeapAllocations() - before;
        }
        run.simulationSeconds = run.seconds;
        run.allocationsPerStep = static_cast<double>(allocations) / kSettledSteps;
        for (const auto& body : bodies_) {
            if (body->isActive()) ++run.awake;
            if (body->getWorldTransform().getOrigin().y() < kFallen) ++run.fallen;
        }
        return run;
    }

private:
    void AddStatic(btCollisionShape& shape, const btVector3& at, bool trigger) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        if (trigger)
            object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics_.push_back(std::move(object));
    }

    Ground ground_;
    std::vector<float> vertices_;
    std::vector<int> indices_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::unique_ptr<btTriangleIndexVertexArray> mesh_;
    std::unique_ptr<btCollisionShape> groundShape_, triggerShape_, boxShape_, ballShape_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

Run StockRun() { return StockWorld().Steps(); }

void* CountingAlloc(std::size_t size) { return bench::CountingMalloc(size); }

// The library allocates through functions of its own, not operator new: count those too.
void CountLibraryAllocations() {
    static const bool counting = [] {
        btAlignedAllocSetCustom(&CountingAlloc, &std::free);
        return true;
    }();
    (void)counting;
}

void BM_PhysicsStep500Bodies20Triggers(benchmark::State& state) {
    CountLibraryAllocations();
    double ours = 0, stock = 0, added = 0, allocations = 0, stockAllocations = 0;
    double awake = 0, stockAwake = 0, fallen = 0, stockFallen = 0;
    int round = 0;
    for (auto _ : state) {
        // The order alternates, so neither world always runs on a warmer machine.
        Run mine, theirs;
        if (round++ % 2) {
            theirs = StockRun();
            mine = OurWorld();
        } else {
            mine = OurWorld();
            theirs = StockRun();
        }
        state.SetIterationTime(mine.seconds);
        ours += mine.seconds;
        stock += theirs.seconds;
        added += (mine.seconds - mine.simulationSeconds) / mine.simulationSeconds;
        allocations += mine.allocationsPerStep;
        stockAllocations += theirs.allocationsPerStep;
        awake += mine.awake;
        stockAwake += theirs.awake;
        fallen += mine.fallen;
        stockFallen += theirs.fallen;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["vs_stock"] = ours / stock;
    state.counters["added"] = added / iterations;
    state.counters["allocs_per_step"] = allocations / iterations;
    state.counters["stock_allocs_per_step"] = stockAllocations / iterations;
    state.counters["awake"] = awake / iterations;
    state.counters["stock_awake"] = stockAwake / iterations;
    state.counters["fallen"] = fallen / iterations;
    state.counters["stock_fallen"] = stockFallen / iterations;
    state.SetLabel("baseline:BM_StockWorldStep500Bodies20Triggers/iterations:5/manual_time");
}
BENCHMARK(BM_PhysicsStep500Bodies20Triggers)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_StockWorldStep500Bodies20Triggers(benchmark::State& state) {
    CountLibraryAllocations();
    for (auto _ : state) state.SetIterationTime(StockRun().seconds);
}
BENCHMARK(BM_StockWorldStep500Bodies20Triggers)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

} // namespace
