/*
 * Moves a character controller through small scenes and checks where it stops, what it reports and
 * how the rest of the physics world sees it. The controller moves only when Move is called, and
 * gravity is just a downward part of the displacement that the test passes in. Move resolves
 * collisions on its own, so Steps is needed only where triggers or rigid bodies must react. The
 * expected positions follow from a capsule 2 high with a radius of 0.5, whose transform sits at
 * its centre.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

using engine::CharacterController;
using engine::CollisionFlags;
using engine::SceneObject;
using engine::Vector3;
using physics_test::ExpectNear;
using physics_test::PhysicsTest;
using physics_test::TriggerLog;
using testing::ElementsAre;

namespace {

class Characters : public PhysicsTest {
protected:
    // A character of the default size standing with its feet at `feet`.
    CharacterController* Character(const Vector3& feet) {
        SceneObject* object = SceneObject::Create("Character");
        // The transform is at the middle of the capsule, one unit above its feet. This is why a
        // character on ground at height 0 is expected at y = 1.
        object->GetTransform().SetPosition(feet + Vector3(0, 1, 0));
        return object->AddComponent<CharacterController>();
    }
};

TEST_F(Characters, GravityInTheDisplacementLeavesItStandingOnTheGround) {
    Ground();
    CharacterController* character = Character({0, 0.5f, 0});
    // The feet start 0.5 up, so the third move of -0.2 reaches the ground and the others press
    // into it. Sideways motion must not suffer from that: 30 * 0.05 = 1.5 and 30 * 0.1 = 3.
    for (int i = 0; i < 30; ++i) character->Move({0.05f, -0.2f, 0.1f});
    const Vector3 at = character->GetTransform().GetPosition();
    EXPECT_NEAR(at.y, 1.0f, 0.02f);
    EXPECT_NEAR(at.x, 1.5f, 1e-3f);
    EXPECT_NEAR(at.z, 3.0f, 1e-3f);
    EXPECT_TRUE(character->IsGrounded());
    // Being grounded describes the last move only. Without a downward part the move touches
    // nothing, so the flag goes off although the character is still at ground level.
    EXPECT_EQ(character->Move({0, 0, 1}), CollisionFlags::None);
    EXPECT_FALSE(character->IsGrounded());
}

TEST_F(Characters, ItSlidesAlongAWallInsteadOfStopping) {
    Ground();
    auto* wall = Solid("Wall", {2, 1, 0});
    wall->SetSize({1, 2, 20});
    CharacterController* character = Character({0, 0, 0});
    CollisionFlags flags = CollisionFlags::None;
    // The wall's face is at 2 - 0.5 = 1.5 and stops x after a few moves, while z must still cover
    // the full 20 * 0.2 = 4.
    for (int i = 0; i < 20; ++i) flags = character->Move({0.2f, 0, 0.2f});
    const Vector3 at = character->GetTransform().GetPosition();
    EXPECT_NEAR(at.x, 1.5f - 0.5f, 0.02f);  // the radius away from the wall's face
    EXPECT_NEAR(at.z, 4.0f, 0.02f);
    EXPECT_TRUE(flags & CollisionFlags::Sides);
    EXPECT_NEAR(at.y, 1.0f, 1e-3f);  // pushing into a wall does not lift it
}

// A slab whose top face passes through `foot`, rising toward +z at `degrees`.
void Ramp(PhysicsTest& test, const Vector3& foot, float degrees) {
    auto* ramp = test.Solid("Ramp", Vector3::zero);
    ramp->SetSize({6, 0.2f, 20});
    const engine::Quaternion tilt = engine::Quaternion::Euler(-degrees, 0, 0);
    // The slab is 0.2 thick, so its centre goes 0.1 below `foot` along the slab's own tilted
    // normal. A plain vertical offset would leave the top face beside `foot`.
    ramp->GetTransform().SetPositionAndRotation(foot + tilt * Vector3(0, -0.1f, 0), tilt);
}

TEST_F(Characters, ItWalksUpGroundWithinTheSlopeLimit) {
    const float slope = std::tan(20 * engine::Mathf::Deg2Rad);
    Ramp(*this, Vector3::zero, 20);
    CharacterController* character = Character({0, -2 * slope + 0.01f, -2});
    for (int i = 0; i < 40; ++i) character->Move({0, -0.05f, 0.1f});
    const Vector3 at = character->GetTransform().GetPosition();
    EXPECT_GT(at.z, 0.5f);
    // The round bottom touches a slope beside its lowest point, which lifts the feet by 0.5 /
    // cos(20°) - 0.5 = 0.03 over the ramp. The tolerance of 0.05 has room for that.
    EXPECT_NEAR(at.y - 1, at.z * slope, 0.05f);
    EXPECT_TRUE(character->IsGrounded());
}

TEST_F(Characters, ASlopeSteeperThanTheLimitIsAWall) {
    Ground();
    Ramp(*this, {0, 0, 3}, 70);
    CharacterController* character = Character({0, 0, 0});
    for (int i = 0; i < 40; ++i) character->Move({0, -0.05f, 0.1f});
    const Vector3 at = character->GetTransform().GetPosition();
    EXPECT_NEAR(at.y, 1.0f, 0.02f);
    // Unhindered, the 40 moves would reach z = 4. The ramp starts at z = 3 and has to hold the
    // capsule before that, without raising it.
    EXPECT_LT(at.z, 3.0f);
    EXPECT_GT(at.z, 2.0f);
}

TEST_F(Characters, ItIsPushedOutOfAColliderItWasPlacedIn) {
    Solid("Block", {0, 0, 0})->SetSize({4, 1, 4});
    CharacterController* character = Character({0, 0, 0});
    // Even a zero move resolves overlaps. The block's top is at 0.5 and the feet start at 0, so
    // the shortest way out is 0.5 up, to y = 1.5.
    character->Move(Vector3::zero);
    EXPECT_NEAR(character->GetTransform().GetPosition().y, 1.5f, 0.02f);
}

TEST_F(Characters, TriggersSeeItAsABodyAndBodiesStopAgainstIt) {
    Trigger("Finish", {0, 1, 3});
    CharacterController* character = Character({0, 0, 0});
    for (int i = 0; i < 10; ++i) {
        character->Move({0, 0, 0.5f});
        // Trigger notifications come from the simulation, so each move needs a step. The character
        // overlaps the zone for several steps, yet exactly one Enter and one Exit are expected.
        Steps(1);
    }
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Finish:Enter:Character", "Finish:Exit:Character"));

    engine::Rigidbody* ball =
        Body<engine::SphereCollider>("Ball", character->GetTransform().GetPosition() + Vector3(0, 4, 0));
    // There is no ground here, so only the character can stop the ball: the capsule's top at 2
    // plus the ball's radius of 0.5 gives 2.5.
    Steps(100);
    EXPECT_NEAR(ball->GetTransform().GetPosition().y, 2.5f, 0.05f);
}

} // namespace
