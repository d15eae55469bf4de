/*
 * Writes fields by name through FieldBinding and then asks the physics world what changed, so a
 * write that only altered the stored value would fail. One test covers a position, a size, one
 * member of a size and the active flag; the other checks that a setter's exception comes out of
 * the binding.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/FieldPath.h"

namespace physics_test {
namespace {

using engine::FieldBinding;
using engine::RaycastHit;

class RegistryWrites : public PhysicsTest {};

// Animation tracks, tweens by name and template overrides all write through FieldBinding: a write by
// name must reach the world the way the setter does, or bodies and shapes go stale.
TEST_F(RegistryWrites, APositionSizeOrActiveFlagWrittenByNameRunsItsSetter) {
    Ground();
    SceneObject* rig = SceneObject::Create("Rig");
    engine::Rigidbody* box = Body("Box", {0, 0.5f, 0}, false, &rig->GetTransform());
    Steps(5);
    FieldBinding position(*rig, "Box", engine::Transform::StaticType(), "position");
    position.Set(Vector3(3, 6, 3));
    Steps(1);
    EXPECT_NEAR(box->GetTransform().GetPosition().x, 3.0f, 1e-4f) << "the body moved with its transform";
    EXPECT_GT(box->GetTransform().GetPosition().y, 5.9f);

    auto* wall = Solid("Wall", {30, 0, 0}, &rig->GetTransform());
    RaycastHit hit;
    ASSERT_FALSE(Physics().Raycast({32, 10, 0}, Vector3::down, hit));
    // Six wide about x = 30, the wall spans 27 to 33 and comes under the ray at 32, which missed
    // just before. No step runs between write and ray, so the query must see the new shape at
    // once.
    FieldBinding(*rig, "Wall", engine::BoxCollider::StaticType(), "size").Set(Vector3(6, 1, 6));
    ASSERT_TRUE(Physics().Raycast({32, 10, 0}, Vector3::down, hit)) << "the shape was rebuilt";
    EXPECT_EQ(hit.collider.Get(), wall);
    // One wide, it spans 29.5 to 30.5: clear of the ray at 32, still under the one at 30.
    FieldBinding(*rig, "Wall", engine::BoxCollider::StaticType(), "size.x").Set(1.0f);
    EXPECT_FALSE(Physics().Raycast({32, 10, 0}, Vector3::down, hit)) << "a member of a property goes through it too";

    ASSERT_TRUE(Physics().Raycast({30, 10, 0}, Vector3::down, hit));
    FieldBinding active(*rig, "Wall", SceneObject::StaticType(), "active");
    active.Set(false);
    EXPECT_FALSE(wall->IsActiveAndEnabled()) << "its components are disabled";
    EXPECT_FALSE(Physics().Raycast({30, 10, 0}, Vector3::down, hit)) << "and the collider left the world";
    EXPECT_FALSE(active.Get<bool>());
}

TEST_F(RegistryWrites, ASizeASetterRefusesIsRefusedByName) {
    auto* ball = Solid<engine::SphereCollider>("Ball", {0, 0, 0});
    FieldBinding radius(ball->GetSceneObject(), "", engine::SphereCollider::StaticType(), "radius");
    EXPECT_THROW(radius.Set(-1.0f), std::invalid_argument);
    EXPECT_EQ(ball->GetRadius(), 0.5f);
}

} // namespace
} // namespace physics_test
