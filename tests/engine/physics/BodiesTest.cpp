/*
 * Exercises rigid bodies end to end by placing them in a scene, advancing time and checking where
 * they end up and how fast they move. Most tests share a fixture's app. Time moves either by
 * `Steps`, which counts fixed steps of 0.02 s, or through `headless`, which runs whole frames and
 * so also covers the clock and the way frames are turned into steps. The determinism test at the
 * end stands apart: it builds its own app for each run and steps the physics world directly, then
 * compares raw poses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"

using engine::ForceMode;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vector3;
using physics_test::ExpectNear;
using physics_test::PhysicsTest;

namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, AFallingBoxLandsOnAMeshColliderAndComesToRest) {
    Ground();
    Rigidbody* box = Body("Box", {0.3f, 4, -0.2f});
    headless.RunSeconds(1.0);  // through the app's fixed steps
    // Free fall from 4 would cover about 4.9 in this second, so the box has reached the ground by
    // now. Being a unit box, it rests with its centre at 0.5.
    EXPECT_LT(box->GetTransform().GetPosition().y, 1.0f);
    EXPECT_TRUE(headless.RunUntil([&] { return box->IsSleeping(); }, 600));
    ExpectNear(box->GetTransform().GetPosition(), {0.3f, 0.5f, -0.2f}, 0.05f);
    EXPECT_LT(engine::Quaternion::Angle(box->GetTransform().GetRotation(), engine::Quaternion::identity), 1.0f);
    EXPECT_LT(box->GetVelocity().Magnitude(), 1e-3f);
    const Vector3 rest = box->GetTransform().GetPosition();
    Steps(100);
    // Compared exactly, not within a tolerance: a sleeping body must not creep at all, even over
    // 100 more steps.
    EXPECT_EQ(box->GetTransform().GetPosition(), rest);
}

TEST_F(Bodies, TimeScaleZeroHoldsTheSimulation) {
    Rigidbody* box = Body("Box", {0, 10, 0});
    app.GetClock().SetTimeScale(0);
    headless.RunFrames(30);
    EXPECT_EQ(box->GetTransform().GetPosition(), Vector3(0, 10, 0));
    app.GetClock().SetTimeScale(1);
    headless.RunFrames(30);
    EXPECT_LT(box->GetTransform().GetPosition().y, 10.0f);
}

TEST_F(Bodies, ItemsParentedToAMovingKinematicBodyRideAlong) {
    Rigidbody* pan = Body("Pan", {0, 2, 0}, true);
    Rigidbody* frozen = Body<engine::SphereCollider>("Frozen", {0, 2.6f, 0}, true, &pan->GetTransform());
    Rigidbody* loose = Body<engine::SphereCollider>("Loose", {1.5f, 2.6f, 0}, false, &pan->GetTransform());
    // Without gravity, the parent's motion is the one thing that should move this dynamic child,
    // so any other drift shows up in the check below.
    loose->SetUseGravity(false);
    for (int i = 1; i <= 50; ++i) {
        // Fifty moves of 0.1 along x and 0.05 along z add up to the offset (5, 0, 2.5) expected of
        // both children. At 0.02 s a step, 0.1 per step is also the speed of 5 checked at the end.
        pan->GetTransform().SetPosition({0.1f * static_cast<float>(i), 2, 0.05f * static_cast<float>(i)});
        Steps(1);
    }
    const Vector3 moved{5, 0, 2.5f};
    ExpectNear(frozen->GetTransform().GetPosition(), Vector3(0, 2.6f, 0) + moved, 1e-4f);
    ExpectNear(loose->GetTransform().GetPosition(), Vector3(1.5f, 2.6f, 0) + moved, 1e-3f);
    // The simulation has the children where their transforms are: a ray from above finds them there.
    engine::RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast(Vector3(5, 10, 2.5f), Vector3::down, hit));
    EXPECT_EQ(hit.collider.Get(), frozen->GetComponent<engine::SphereCollider>());
    // The top of the sphere: its centre at 2.6 plus a radius of 0.5.
    EXPECT_NEAR(hit.point.y, 3.1f, 1e-3f);
    // A kinematic body moved by its transform pushes what lies in its way.
    EXPECT_NEAR(pan->GetVelocity().x, 5.0f, 1e-2f);
}

// A tray carried at a runner's pace, swerving to and fro: what rests in it stays put, not swept out by
// walls the step sees move at that pace, and when it is let go it goes on forward rather than stop
// dead (at about the carrier's speed, as the steps, 50 a second, measured it against frames of 60).
TEST_F(Bodies, ALooseBoxInACarriedTrayRestsWhereItLiesAndLeavesAtTheTraysSpeed) {
    SceneObject* carrier = SceneObject::Create("Carrier");
    Rigidbody* tray = Body("Tray", {0, 1, 0}, true, &carrier->GetTransform());
    tray->GetComponent<engine::BoxCollider>()->SetSize({1.2f, 0.05f, 1.2f});
    for (const Vector3& wall : {Vector3(0.6f, 0.2f, 0), Vector3(-0.6f, 0.2f, 0), Vector3(0, 0.2f, 0.6f), Vector3(0, 0.2f, -0.6f)}) {
        auto* side = Solid("Wall", Vector3(0, 1, 0) + wall, &tray->GetTransform());
        // A wall set off along x is thin in x and long in z, the others the reverse, so the four
        // close the tray's rim.
        side->SetSize(wall.x != 0 ? Vector3(0.05f, 0.4f, 1.2f) : Vector3(1.2f, 0.4f, 0.05f));
    }
    Rigidbody* box = Body("Box", {0.2f, 1.2f, 0.1f}, false, &tray->GetTransform());
    box->GetTransform().SetLocalScale(Vector3::one * 0.3f);
    // The box starts a little above the tray floor: its underside is at 1.2 - 0.15 = 1.05, the
    // floor's top at 1.025. It has to settle before its local position can serve as the reference.
    Steps(30);
    const Vector3 resting = box->GetTransform().GetLocalPosition();
    for (int frame = 1; frame <= 120; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        // Forward at a steady 8 a second while swaying 0.4 to each side, with a sideways speed of
        // up to 0.4 * 3 = 1.2.
        carrier->GetTransform().SetPosition({0.4f * std::sin(t * 3.0f), 0, 8.0f * t});
        headless.RunFrames(1);
    }
    ExpectNear(box->GetTransform().GetLocalPosition(), resting, 0.02f);
    box->GetTransform().SetParent(nullptr, true);
    headless.RunFrames(2);
    // Half the carrier's speed is enough to tell a box that carries on from one that stopped, and
    // leaves room for the uneven match of steps to frames.
    EXPECT_GT(box->GetVelocity().z, 4.0f);
}

TEST_F(Bodies, TurningABodyKinematicFreezesItWhereItIsAndDynamicStartsItFromRest) {
    Rigidbody* body = Body("Body", {0, 20, 0});
    Steps(25);
    body->SetKinematic(true);
    const Vector3 frozen = body->GetTransform().GetPosition();
    EXPECT_LT(frozen.y, 20.0f);
    EXPECT_EQ(body->GetVelocity(), Vector3::zero);
    Steps(50);
    EXPECT_EQ(body->GetTransform().GetPosition(), frozen);
    body->SetKinematic(false);
    EXPECT_EQ(body->GetVelocity(), Vector3::zero);
    Steps(1);
    // One step of gravity from rest, about -0.196. Had the speed from the first 25 steps been
    // kept, this would be near -5.1.
    EXPECT_NEAR(body->GetVelocity().y, -9.81f * 0.02f, 1e-4f);
}

TEST_F(Bodies, CodeThatMovesADynamicBodysTransformMovesTheBody) {
    Ground();
    Rigidbody* box = Body("Box", {0, 0.5f, 0});
    Steps(5);
    box->GetTransform().SetPosition({3, 6, 3});
    Steps(1);
    EXPECT_NEAR(box->GetTransform().GetPosition().x, 3.0f, 1e-4f);
    // One step of gravity from rest lowers the box by only about 0.004. If the simulation wrote
    // its own pose back over the transform, the box would be near 0.5 again.
    EXPECT_GT(box->GetTransform().GetPosition().y, 5.9f);
}

struct ForceCase {
    ForceMode mode;
    float velocityAtOnce;      // right after AddForce
    float velocityAfterStep;   // after one step
    float velocityAfterSteps;  // after a second step with no new push
};

TEST_F(Bodies, ImpulsesChangeTheVelocityAtOnceAndForcesOverOneStep) {
    // A push of 10 along x on a body of mass 2, without gravity, in 0.02 s steps.
    const ForceCase cases[] = {
        {ForceMode::Force, 0, 0.1f, 0.1f},
        {ForceMode::Impulse, 5, 5, 5},
        {ForceMode::Acceleration, 0, 0.2f, 0.2f},
        {ForceMode::VelocityChange, 10, 10, 10},
    };
    // Worked through: Force gives 10 / 2 * 0.02 = 0.1 and Impulse 10 / 2 = 5, while the other two
    // ignore mass, Acceleration giving 10 * 0.02 = 0.2 and VelocityChange the full 10. The equal
    // last two columns show that a push is spent after one step.
    for (const ForceCase& c : cases) {
        Rigidbody* body = Body("Body", {0, 0, 0});
        body->SetUseGravity(false);
        body->SetMass(2);
        body->AddForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(body->GetVelocity().x, c.velocityAtOnce, 1e-5f) << static_cast<int>(c.mode);
        Steps(1);
        EXPECT_NEAR(body->GetVelocity().x, c.velocityAfterStep, 1e-5f) << static_cast<int>(c.mode);
        Steps(1);
        EXPECT_NEAR(body->GetVelocity().x, c.velocityAfterSteps, 1e-5f) << static_cast<int>(c.mode);
        // Every case starts at the origin, so a body left behind would collide with the next.
        SceneObject::DestroyImmediate(&body->GetSceneObject());
    }
}

TEST_F(Bodies, KinematicAndInactiveBodiesIgnorePushes) {
    Rigidbody* kinematic = Body("Kinematic", {0, 0, 0}, true);
    kinematic->AddForce({0, 100, 0}, ForceMode::Impulse);
    kinematic->SetVelocity({1, 0, 0});
    Steps(1);
    EXPECT_EQ(kinematic->GetTransform().GetPosition(), Vector3::zero);

    Rigidbody* asleep = Body("Inactive", {5, 0, 0});
    asleep->GetSceneObject().SetActive(false);
    asleep->AddForce({0, 100, 0}, ForceMode::Impulse);
    EXPECT_EQ(asleep->GetVelocity(), Vector3::zero);
    asleep->GetSceneObject().SetActive(true);
    // Checked again after reactivation, since a push made while inactive must not be stored and
    // delivered later.
    EXPECT_EQ(asleep->GetVelocity(), Vector3::zero);
}

TEST_F(Bodies, BadValuesAreRefusedAndBadAuthoredValuesReplaced) {
    Rigidbody* body = Body("Body", {0, 0, 0});
    EXPECT_THROW(body->SetMass(0), std::invalid_argument);
    EXPECT_THROW(body->SetMass(std::nanf("")), std::invalid_argument);
    EXPECT_THROW(body->SetDrag(-1), std::invalid_argument);
    EXPECT_THROW(body->AddForce({std::nanf(""), 0, 0}), std::invalid_argument);
    // The refused calls left the default mass in place.
    EXPECT_EQ(body->GetMass(), 1.0f);

    engine::LogCapture log;
    SceneObject* held = SceneObject::CreateHeld("Authored", app.GetWorld().GetActiveScene());
    auto* authored = held->AddComponent<Rigidbody>();
    // Writing through the field's address bypasses the check in SetMass, as a bad value in
    // authored data would. The object is still held here, and the value is expected to be reported
    // and replaced by the time Release returns.
    const engine::FieldInfo* mass = Rigidbody::StaticType().FindField("mass");
    *static_cast<float*>(mass->Address(static_cast<engine::Object*>(authored))) = -3;
    held->Release();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Authored: Engine.Rigidbody field \"mass\" is -3"));
    EXPECT_EQ(authored->GetMass(), 1.0f);
}

TEST_F(Bodies, DragSlowsABodyByItsFactorEveryStep) {
    Rigidbody* body = Body("Body", {0, 0, 0});
    body->SetUseGravity(false);
    body->SetDrag(5);
    body->SetVelocity({10, 0, 0});
    Steps(1);
    // The drag divides rather than subtracts: 10 / 1.1 is about 9.09, where 10 * (1 - 0.1) would
    // give 9. Dividing cannot reverse the velocity, however large the drag.
    EXPECT_NEAR(body->GetVelocity().x, 10 / (1 + 5 * 0.02f), 1e-3f);
}

TEST_F(Bodies, SmallBoxesDroppedOnLargeTrianglesStayOnTop) {
    // Two triangles of 100 x 100: flat boxes landing on them at speed used to sink through.
    Ground(200, 2);
    engine::Random::InitState(5);
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < 60; ++i) {
        const Vector3 at(engine::Random::Range(-40.0f, 40.0f), engine::Random::Range(0.5f, 6.0f),
                         engine::Random::Range(-40.0f, 40.0f));
        Rigidbody* box = Body("Box", at);
        box->GetTransform().SetRotation(engine::Random::RotationUniform());
        box->GetComponent<engine::BoxCollider>()->SetSize(i % 2 ? Vector3(0.3f, 0.2f, 0.4f)
                                                                : Vector3(0.2f, 0.2f, 0.2f));
        boxes.push_back(box);
    }
    Steps(200);
    // The thinnest side is 0.2, so a box lying on the ground has its centre at 0.1 or higher. A
    // centre under 0.05 means it has sunk in.
    for (Rigidbody* box : boxes) EXPECT_GT(box->GetTransform().GetPosition().y, 0.05f);
}

// Boxes and balls dropped in a heap on a mesh ground, from the seeded random sequence.
std::vector<float> RunHeap(int steps) {
    engine::App app;
    // Reseeded on every call, so both runs draw the same positions, rotations and masses. Adding,
    // removing or reordering a draw below changes the whole heap.
    engine::Random::InitState(99);
    auto* ground = SceneObject::Create("Ground")->AddComponent<engine::MeshCollider>();
    ground->SetMesh(PhysicsTest::GroundMesh(200, 100));
    std::vector<engine::Transform*> bodies;
    for (int i = 0; i < 40; ++i) {
        SceneObject* object = SceneObject::Create("Item");
        // Each item starts 0.6 above the one before, from 3 up to 26.4, scattered by up to 2 in
        // any direction, so they arrive one after another and pile up.
        object->GetTransform().SetPosition(engine::Random::InsideUnitSphere() * 2 + Vector3(0, 3 + 0.6f * i, 0));
        object->GetTransform().SetRotation(engine::Random::RotationUniform());
        if (i % 2)
            object->AddComponent<engine::SphereCollider>();
        else
            object->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 0.5f, 1.2f});
        object->AddComponent<Rigidbody>()->SetMass(engine::Random::Range(0.5f, 3.0f));
        bodies.push_back(&object->GetTransform());
    }
    // Stepped directly with a constant 0.02 s, which keeps frame timing out of the result.
    for (int i = 0; i < steps; ++i) engine::PhysicsWorld::Current().Simulate(0.02f);
    std::vector<float> poses;
    for (engine::Transform* body : bodies) {
        const Vector3 p = body->GetPosition();
        const engine::Quaternion q = body->GetRotation();
        // Seven floats a body, with y second. The height check in the determinism test relies on
        // this layout, starting at index 1 and moving on by 7.
        poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return poses;
}

TEST(PhysicsDeterminism, TwoRunsOfTheSameSceneGiveBitIdenticalPosesAfterAThousandSteps) {
    const std::vector<float> first = RunHeap(1000);
    const std::vector<float> second = RunHeap(1000);
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, not values, so even 0.0 against -0.0 counts as a difference.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The heap came down onto the ground and stayed on it.
    for (std::size_t i = 1; i < first.size(); i += 7) {
        EXPECT_GT(first[i], 0.0f);
        EXPECT_LT(first[i], 8.0f);
    }
}

} // namespace
