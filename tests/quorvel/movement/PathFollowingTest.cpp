// Path following: the follower on the root, the sideways movement on its child, and the detector
// that finds the path under the character.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/SceneObject.h"
#include "engine/path/PathComponent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Json.h"
#include "movement/MovementTestSupport.h"
#include "quorvel/movement/PathFollower.h"
#include "quorvel/movement/PathFollowerMove.h"

namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using movement_tests::MovementTest;

// A straight road along z from `from` to `to`, its collider a slab under it.
engine::PathComponent* Road(const char* name, float from, float to) {
    SceneObject* object = SceneObject::Create(name);
    auto* path = object->AddComponent<engine::PathComponent>();
    engine::BezierPath bezier({{0.0f, 0.0f, from}, {0.0f, 0.0f, (from + to) / 2.0f}, {0.0f, 0.0f, to}});
    bezier.SetGlobalNormalsAngle(90.0f);
    path->SetBezierPath(bezier);
    SceneObject* slab = SceneObject::Create("slab", object->GetTransform());
    slab->GetTransform().SetPosition({0.0f, -0.25f, (from + to) / 2.0f});
    slab->AddComponent<engine::BoxCollider>()->SetSize({6.0f, 0.5f, to - from});
    return path;
}

class PathRun : public MovementTest {
protected:
    // The player as the template lays it out: the follower on the root, the movement on a child,
    // the model under that. Built inactive so that each part finds the others when it wakes.
    void Spawn(Vector3 at, float speed = 10.0f) {
        root = SceneObject::Create("Player");
        root->SetActive(false);
        root->GetTransform().SetPosition(at);
        follower = root->AddComponent<PathFollower>();
        follower->Speed = speed;
        // The capsule's centre, a metre above the road: the detector's ray starts above the surface.
        mover = SceneObject::Create("Mover", root->GetTransform());
        mover->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        model = SceneObject::Create("Model", mover->GetTransform());
        model->GetTransform().SetLocalPosition({0.0f, -1.0f, 0.0f});
        move = mover->AddComponent<PathFollowerMove>();
        move->playerModel = &model->GetTransform();
        move->moveData.useRotation = true;
        mover->GetComponent<engine::Rigidbody>()->SetKinematic(true);
        mover->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        root->SetActive(true);
        move->shouldMove = true;
    }
    void Press() { InputBase::OnInputPressed.Invoke(); }
    void Steer(float h) { InputBase::OnInputDrag.Invoke(Vector2(h, 1.0f)); }
    float Offset() const { return mover->GetTransform().GetLocalPosition().x; }
    float Yaw() const {
        const float yaw = model->GetTransform().GetLocalEulerAngles().y;
        return yaw >= 180.0f ? yaw - 360.0f : yaw;
    }

    SceneObject* root = nullptr;
    SceneObject* mover = nullptr;
    SceneObject* model = nullptr;
    PathFollower* follower = nullptr;
    PathFollowerMove* move = nullptr;
};

TEST_F(PathRun, EachFrameAddsTheSteeringToTheOffsetUntilTheLimitAndTheYawStaysWithinTwentyFive) {
    Road("road", 0.0f, 60.0f);
    Spawn({0.0f, 0.0f, 1.0f});
    Press();
    Steer(1.0f);
    const float expected[] = {1.0f, 2.0f, 2.0f, 2.0f};
    for (float offset : expected) {
        Frames(1);
        EXPECT_FLOAT_EQ(Offset(), offset);
    }
    Steer(-50.0f);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        ASSERT_LE(std::abs(Yaw()), 25.0f + 1e-3f) << "frame " << i;
        ASSERT_GE(Offset(), -2.0f);
        const Vector3 euler = model->GetTransform().GetLocalEulerAngles();
        ASSERT_NEAR(std::fmod(euler.x + 360.0f, 360.0f), 0.0f, 1e-3f);
        ASSERT_NEAR(std::fmod(euler.z + 360.0f, 360.0f), 0.0f, 1e-3f);
    }
    EXPECT_NEAR(Yaw(), -25.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Offset(), -2.0f);
}

TEST_F(PathRun, WithTheFingerUpTheRootStaysTheChildStaysAndTheModelTurnsBack) {
    Road("road", 0.0f, 60.0f);
    Spawn({0.0f, 0.0f, 1.0f});
    Press();
    Steer(0.05f);
    Frames(30);
    ASSERT_GT(Yaw(), 5.0f);
    ASSERT_GT(root->GetTransform().GetPosition().z, 5.0f);
    InputBase::OnInputReleased.Invoke();
    const Vector3 rootAt = root->GetTransform().GetPosition();
    const float offset = Offset();
    Frames(90);
    EXPECT_EQ(root->GetTransform().GetPosition(), rootAt);
    EXPECT_EQ(Offset(), offset);
    EXPECT_NEAR(Yaw(), 0.0f, 0.5f);
}

TEST_F(PathRun, TheRootAdvancesAtItsSpeedAndStopsAtThePathsEnd) {
    Road("road", 0.0f, 20.0f);
    Spawn({0.0f, 0.0f, 0.5f});
    move->moveData.constantForward = true;
    Frames(60);
    // The first frame finds the path; each one after it advances a frame's worth.
    EXPECT_NEAR(root->GetTransform().GetPosition().z, 0.5f + 10.0f * 59.0f / 60.0f, 0.05f);
    Frames(120);
    EXPECT_NEAR(root->GetTransform().GetPosition().z, 20.0f, 1e-3f);
    EXPECT_NEAR(follower->Distance(), 20.0f, 1e-3f);
}

TEST_F(PathRun, TheRayLooksOneUnitAheadSoAGapThereKeepsThePath) {
    engine::PathComponent* first = Road("first", 0.0f, 10.0f);
    engine::PathComponent* second = Road("second", 11.5f, 40.0f);
    Spawn({0.0f, 0.0f, 9.5f});
    move->shouldMove = false;
    // On the first road with the gap one unit ahead: whatever path it follows, it keeps.
    follower->UpdatePath(second);
    Frames(3);
    EXPECT_EQ(follower->CurrentPath(), second);
    // Over the gap with the second road one unit ahead: that road's path is taken.
    follower->UpdatePath(first);
    root->GetTransform().SetPosition({0.0f, 0.0f, 10.8f});
    Frames(1);
    EXPECT_EQ(follower->CurrentPath(), second);
    EXPECT_NEAR(follower->Distance(), 0.0f, 1e-3f) << "the distance starts at the new path's closest point";
}

TEST_F(PathRun, TheSamePathAgainKeepsTheDistanceAndANewOneRestartsIt) {
    engine::PathComponent* first = Road("first", 0.0f, 30.0f);
    engine::PathComponent* second = Road("second", -10.0f, 50.0f);
    Spawn({0.0f, 0.0f, 5.0f});
    follower->UpdatePath(first);
    EXPECT_NEAR(follower->Distance(), 5.0f, 1e-3f);
    root->GetTransform().SetPosition({0.0f, 0.0f, 12.0f});
    follower->UpdatePath(first);
    EXPECT_NEAR(follower->Distance(), 5.0f, 1e-3f);
    follower->UpdatePath(second);
    EXPECT_NEAR(follower->Distance(), 22.0f, 1e-3f);
}

TEST_F(PathRun, BlendFollowsTheOffsetByACriticallyDampedSmoothing) {
    Road("road", 0.0f, 60.0f);
    Spawn({0.0f, 0.0f, 1.0f});
    auto* controller = engine::Asset::Create<engine::AnimatorController>();
    controller->Read(engine::ParseJson(R"({"parameters": {"Blend": "float"}, "default": "Idle",
                                           "states": {"Idle": {"clip": {"length": 1, "tracks": []}}}})",
                                       "blend.controller"),
                     "blend.controller");
    auto* animator = model->AddComponent<engine::Animator>();
    animator->controller = controller;
    move->Anim = animator;
    // Something shifts the child aside without Move: "Blend" glides from there to where Move left it.
    mover->GetTransform().SetLocalPosition({1.5f, 0.0f, 0.0f});
    const float dt = 1.0f / 60.0f;
    const float omega = 2.0f / 0.3f;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float velocity = 0.0f;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        // The current value stays 1.5 (nothing moves the child); the velocity carries over.
        const float change = 1.5f;
        const float temp = (velocity + omega * change) * dt;
        velocity = (velocity - omega * temp) * decay;
        const float blend = (change + temp) * decay;
        EXPECT_NEAR(animator->GetFloat("Blend"), blend, 1e-4f) << "frame " << i;
    }
}

} // namespace
