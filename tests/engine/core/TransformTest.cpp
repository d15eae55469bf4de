/*
 * Checks how local and world placement follow from each other when a transform is put under a
 * moved, turned and scaled parent. The fixture builds both transforms as separate roots, and each
 * test does the parenting itself, so the child's world placement before that is the reference.
 */
#include <gtest/gtest.h>

#include "engine/runtime/App.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Rotations go through floating-point trigonometry, so results are compared within a small
// tolerance instead of exactly.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public testing::Test {
protected:
    TransformTest() {
        parent = &SceneObject::Create("Parent")->GetTransform();
        parent->SetPosition({10, 0, 0});
        parent->SetRotation(Quaternion::Euler(0, 90, 0));
        parent->SetLocalScale({2, 2, 2});
        child = &SceneObject::Create("Child")->GetTransform();
        child->SetPosition({10, 0, 5});
    }
    engine::App app;
    engine::Transform* parent = nullptr;
    engine::Transform* child = nullptr;
};

TEST_F(TransformTest, ChildPlacementFollowsItsParent) {
    child->SetParent(parent);
    ExpectNear(child->GetPosition(), {10, 0, 5});
    // A quarter turn about y takes forward to right; the parent's scale halves the local offset.
    ExpectNear(child->GetLocalPosition(), {-2.5f, 0, 0});
    parent->SetPosition({0, 1, 0});
    // The local offset (-2.5, 0, 0) is doubled to -5 along x, turned to +5 along z and added to
    // (0, 1, 0).
    ExpectNear(child->GetPosition(), {0, 1, 5});
    ExpectNear(child->Forward(), {0, 0, 1});  // world rotation kept when parented
    ExpectNear(parent->InverseTransformPoint(child->GetPosition()), child->GetLocalPosition());
    ExpectNear(child->GetLossyScale(), {1, 1, 1});
    ExpectNear(child->GetLocalScale(), {0.5f, 0.5f, 0.5f});
    parent->Rotate({0, 90, 0});
    ExpectNear(child->Forward(), {1, 0, 0});  // and turned with the parent afterwards
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
    child->SetParent(parent, false);
    // With false the local numbers are kept, so the child moves in the world: doubled to (20, 0,
    // 10), turned to (10, 0, -20), then shifted to (20, 0, -20).
    ExpectNear(child->GetLocalPosition(), {10, 0, 5});
    ExpectNear(child->GetPosition(), parent->TransformPoint({10, 0, 5}));

    child->SetParent(nullptr, true);
    ExpectNear(child->GetPosition(), parent->TransformPoint({10, 0, 5}));
    ExpectNear(child->GetLocalScale(), {2, 2, 2});
    // A detached transform becomes the last root of its scene.
    EXPECT_EQ(&child->GetSceneObject().GetScene().RootObjects().back()->GetTransform(), child);
}

TEST_F(TransformTest, WorldSettersUnderARotatedParent) {
    child->SetParent(parent);
    child->SetRotation(Quaternion::Euler(0, 0, 0));
    // Local rotation must undo the parent's 90 degrees; -90 is reported as 270.
    ExpectNear(child->GetLocalEulerAngles(), {0, 270, 0});
    child->LookAt(child->GetPosition() + Vector3{0, 0, -1});
    ExpectNear(child->Forward(), {0, 0, -1});
}

} // namespace
