/*
 * Checks two random helpers by replaying the engine's seeded generator: each test seeds it, calls
 * the helper, seeds it again with the same number and draws the expected values by hand through
 * Replay. A match therefore depends on the order of the draws as well as on their range. One test
 * compares the values themselves, the other the velocity a body has after a single physics step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/App.h"
#include "quorvel/util/PhysicsBodyExtension.h"

using engine::Random;
using engine::Vector3;
using Quorvel::Extensions::PhysicsBodyExtension;

namespace {

// The value GetRandomValue must give, drawn the documented way: magnitude, then sign.
float Replay(float minForce, float maxForce) {
    const float magnitude = Random::Range(minForce, maxForce);
    return Random::Range(0, 2) == 0 ? -magnitude : magnitude;
}

TEST(PhysicsBodyExtension, GetRandomValueDrawsTheMagnitudeThenTheSign) {
    Random::InitState(2024);
    std::vector<float> values;
    for (int i = 0; i < 200; ++i) values.push_back(PhysicsBodyExtension::GetRandomValue(2, 5));
    // Kept before the reseed below overwrites it; equal words at the end show that the helper drew
    // as often as Replay did.
    const Random::State after = Random::GetState();

    Random::InitState(2024);
    int negatives = 0;
    for (float value : values) {
        EXPECT_EQ(value, Replay(2, 5));
        EXPECT_GE(std::fabs(value), 2.0f);
        EXPECT_LE(std::fabs(value), 5.0f);
        negatives += value < 0;
    }
    const Random::State replayed = Random::GetState();
    EXPECT_EQ(after.s0, replayed.s0);
    EXPECT_EQ(after.s3, replayed.s3);
    // A fair sign gives about 100 negatives in 200 values, so these wide bounds catch a sign that
    // is stuck or heavily biased.
    EXPECT_GT(negatives, 60);
    EXPECT_LT(negatives, 140);

    for (int i = 0; i < 20; ++i) EXPECT_EQ(std::fabs(PhysicsBodyExtension::GetRandomValue(3, 3)), 3.0f);
}

TEST(PhysicsBodyExtension, RandomDashAddsOneContinuousForceDrawnXThenYThenZ) {
    engine::App app;
    auto* object = engine::SceneObject::Create("Item");
    object->AddComponent<engine::SphereCollider>();
    auto* body = object->AddComponent<engine::Rigidbody>();
    // Without this, gravity would add to the y velocity checked below.
    body->SetUseGravity(false);
    body->SetMass(2);

    Random::InitState(7);
    PhysicsBodyExtension::RandomDash(*body, 10, 20);
    EXPECT_EQ(body->GetVelocity(), Vector3::zero);  // a force, not an impulse
    engine::PhysicsWorld::Current().Simulate(0.02f);

    Random::InitState(7);
    const float x = Replay(10, 20);
    const float y = Replay(10, 20);
    const float z = Replay(10, 20);
    const Vector3 velocity = body->GetVelocity();
    // Velocity gained is force * time / mass: a draw of 15 on a mass of 2 gives 15 * 0.02 / 2 =
    // 0.15.
    EXPECT_NEAR(velocity.x, x * 0.02f / 2, 1e-5f);
    EXPECT_NEAR(velocity.y, y * 0.02f / 2, 1e-5f);
    EXPECT_NEAR(velocity.z, z * 0.02f / 2, 1e-5f);
}

} // namespace
