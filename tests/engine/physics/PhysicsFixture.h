/*
 * Gives each test a fresh app with a headless backend, along with builders that assemble scenes
 * from a few parts. Solid makes an object with a collider, and Body and Trigger build on it by
 * adding a Rigidbody or a trigger flag with a TriggerLog. Tests then advance the world with Steps,
 * or run the app through `headless`. Trigger notifications gather in one list shared by all
 * TriggerLog components, which a test empties with Take. The builders are static, so code outside
 * the fixture can use them too, provided an app exists.
 */
#pragma once
// A running app with a physics world, and builders for the scenes the physics tests share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"

namespace physics_test {

using engine::Collider;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

// Writes "<object>:<Enter|Exit>:<other collider's object>" for every trigger notification.
class TriggerLog : public engine::Component {
    ENGINE_OBJECT(TriggerLog, engine::Component, "Tests.TriggerLog")
public:
    static std::vector<std::string>& Lines() {
        // One list for all instances keeps notifications from different objects in the order in
        // which they happened.
        static std::vector<std::string> lines;
        return lines;
    }
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        // Swapping with an empty vector hands over the lines and clears the list, so each call
        // returns only what came since the last one.
        out.swap(Lines());
        return out;
    }
    void OnTriggerEnter(Collider& other) override { Lines().push_back(GetName() + ":Enter:" + other.GetName()); }
    void OnTriggerExit(Collider& other) override { Lines().push_back(GetName() + ":Exit:" + other.GetName()); }
};

// Members are public so that free helpers given a test, such as a ramp builder, can call them.
class PhysicsTest : public testing::Test {
public:
    // The list is static and outlives the fixture, so lines left by an earlier test are thrown
    // away here.
    PhysicsTest() { TriggerLog::Take(); }

    engine::PhysicsWorld& Physics() { return engine::PhysicsWorld::Current(); }
    void Steps(int count) {
        // Fifty steps make one simulated second. The app's clock is not involved, so the time
        // scale has no effect here.
        for (int i = 0; i < count; ++i) Physics().Simulate(0.02f);
    }
    // Moves the object by its transform from `from` to `to` in `moves` equal moves, a step after each.
    void MoveThrough(SceneObject& object, const Vector3& from, const Vector3& to, int moves) {
        // The loop includes both ends and so takes `moves` + 1 steps: with 2 moves the object
        // stands at `from`, halfway and `to`. `moves` must be at least 1, since it is the divisor.
        for (int i = 0; i <= moves; ++i) {
            object.GetTransform().SetPosition(
                Vector3::Lerp(from, to, static_cast<float>(i) / static_cast<float>(moves)));
            Steps(1);
        }
    }

    // A flat square of `size` x `size` at height `y`, in `cells` x `cells` quads, facing up.
    static engine::Mesh* GroundMesh(float size, int cells, float y = 0) {
        engine::Mesh* mesh = engine::Mesh::Create();
        std::vector<Vector3> vertices;
        std::vector<std::uint32_t> indices;
        const float step = size / static_cast<float>(cells);
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                vertices.push_back(
                    {-size / 2 + static_cast<float>(x) * step, y, -size / 2 + static_cast<float>(z) * step});
        // Vertices are stored row by row along x, with `cells` + 1 in a row. With 8 cells, at(1,
        // 2) is 2 * 9 + 1 = 19.
        const auto at = [cells](int x, int z) { return static_cast<std::uint32_t>(z * (cells + 1) + x); };
        // Each quad is split along one diagonal. Both triangles list their corners so that the
        // cross product of their edges points to +y, which makes the ground face up.
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x)
                indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1),
                                               at(x + 1, z + 1)});
        mesh->SetVertices(std::move(vertices));
        mesh->SetTriangles(std::move(indices), 0);
        return mesh;
    }

    static engine::MeshCollider* Ground(float size = 40, int cells = 8, const std::string& name = "Ground") {
        auto* collider = SceneObject::Create(name)->AddComponent<engine::MeshCollider>();
        collider->SetMesh(GroundMesh(size, cells));
        return collider;
    }

    template <class C = engine::BoxCollider>
    static C* Solid(const std::string& name, const Vector3& position, engine::Transform* parent = nullptr) {
        SceneObject* object = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
        // The position is in world space even when there is a parent, and is set before the
        // collider is added, so the collider starts out in its place.
        object->GetTransform().SetPosition(position);
        return object->AddComponent<C>();
    }

    template <class C = engine::BoxCollider>
    static engine::Rigidbody* Body(const std::string& name, const Vector3& position, bool kinematic = false,
                                   engine::Transform* parent = nullptr) {
        C* collider = Solid<C>(name, position, parent);
        // `template` is required because the collider's type depends on C; without it the `<`
        // would be read as a comparison.
        auto* body = collider->GetSceneObject().template AddComponent<engine::Rigidbody>();
        body->SetKinematic(kinematic);
        return body;
    }

    template <class C = engine::BoxCollider>
    static C* Trigger(const std::string& name, const Vector3& position, engine::Transform* parent = nullptr) {
        C* collider = Solid<C>(name, position, parent);
        collider->SetTrigger(true);
        collider->GetSceneObject().template AddComponent<TriggerLog>();
        return collider;
    }

    engine::App app;
    // Declared after `app` because it is built on it; members are destroyed in reverse order, so
    // it also goes first.
    engine::HeadlessBackend headless{app};
};

// Checks each axis separately, so a failure names the axis and still prints both whole vectors.
inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

} // namespace physics_test
