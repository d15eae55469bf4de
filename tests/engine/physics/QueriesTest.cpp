/*
 * Checks what raycasts and sphere overlaps find: which collider, at what point, and under which
 * layer masks and trigger settings. Scenes are built from the fixture's builders and queried
 * without a single simulation step, so each expectation also shows that queries pick up changes to
 * transforms, meshes and layers right away. Expected hits follow from default shapes one unit
 * across, unless a test scales them or supplies its own mesh. The last test covers the layer names
 * that masks are built from and needs no app.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshFilter.h"

using engine::Collider;
using engine::LayerMask;
using engine::Layers;
using engine::QueryTriggers;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vector3;
using physics_test::ExpectNear;
using physics_test::PhysicsTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Stands for the path a road belongs to: the road's collider sits on a child of its object.
class PathMarker : public engine::Component {
    ENGINE_OBJECT(PathMarker, engine::Component, "Tests.PathMarker")
};

using Queries = PhysicsTest;

TEST_F(Queries, ARayStraightDownHitsTheRoadMeshAndFindsThePathThatOwnsIt) {
    SceneObject* path = SceneObject::Create("Path");
    path->AddComponent<PathMarker>();
    path->GetTransform().SetPosition({0, 2, 30});
    path->GetTransform().SetEulerAngles({0, 30, 0});
    auto* road = SceneObject::Create("Road", path->GetTransform())->AddComponent<engine::MeshCollider>();
    road->SetMesh(GroundMesh(8, 4));

    RaycastHit hit;
    // The road spans 8 x 8 around (0, 2, 30), so a point one unit off centre on both axes lies on
    // it however it is turned about y. The drop from 10 to 2 gives the distance of 8.
    ASSERT_TRUE(Physics().Raycast({1, 10, 31}, Vector3::down, hit));
    EXPECT_EQ(hit.collider.Get(), road);
    // The hit names the collider on the child object; the marker is found by searching upward from
    // there.
    EXPECT_EQ(hit.collider->GetSceneObject().GetComponentInParent<PathMarker>(), path->GetComponent<PathMarker>());
    ExpectNear(hit.point, {1, 2, 31}, 1e-4f);
    ExpectNear(hit.normal, Vector3::up, 1e-5f);
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);

    // From below the normal faces the ray too; short rays, other layers and gaps find nothing.
    ASSERT_TRUE(Physics().Raycast({1, -10, 31}, Vector3::up * 3, hit));
    ExpectNear(hit.normal, Vector3::down, 1e-5f);
    // The surface is 8 away, just out of reach for 7.9. The next three miss because the mask holds
    // only layer 3, because z = 20 lies beyond the road even with its turned corners, and because
    // a zero direction hits nothing. A zero length finds nothing either.
    EXPECT_FALSE(Physics().Raycast({1, 10, 31}, Vector3::down, hit, 7.9f));
    EXPECT_FALSE(Physics().Raycast({1, 10, 31}, Vector3::down, hit, 100, LayerMask::Of({3})));
    EXPECT_FALSE(Physics().Raycast({1, 10, 20}, Vector3::down, hit));
    EXPECT_FALSE(Physics().Raycast({1, 10, 31}, Vector3::zero, hit));
    EXPECT_FALSE(Physics().Raycast({1, 10, 31}, Vector3::down, hit, 0));
}

TEST_F(Queries, RaysLeaveOutIgnoreRaycastByDefaultAndTriggersAsSet) {
    Collider* floor = Solid("Floor", {0, 0, 0});
    Collider* ignored = Solid("Ignored", {0, 2, 0});
    ignored->GetSceneObject().SetLayer(Layers::kIgnoreRaycast);
    Collider* zone = Trigger("Zone", {0, 4, 0});

    RaycastHit hit;
    // The boxes are stacked under one ray, so the hit tells which were skipped: the zone comes
    // first if triggers count, otherwise the floor, as the default mask leaves out the box between
    // them. The rows show that an explicit choice in the call overrides the world's setting.
    struct Case {
        QueryTriggers triggers;
        bool settingHitsTriggers;
        const Collider* expected;
    } cases[] = {
        {QueryTriggers::UseSetting, true, zone},
        {QueryTriggers::UseSetting, false, floor},
        {QueryTriggers::Ignore, true, floor},
        {QueryTriggers::Collide, false, zone},
    };
    for (const Case& c : cases) {
        Physics().SetQueriesHitTriggers(c.settingHitsTriggers);
        ASSERT_TRUE(Physics().Raycast({0, 10, 0}, Vector3::down, hit, engine::Mathf::Infinity,
                                      Physics().GetDefaultRaycastLayers(), c.triggers));
        EXPECT_EQ(hit.collider.Get(), c.expected) << c.expected->GetName();
    }
    // With every layer in the mask and triggers left out, the middle box is the nearest one
    // remaining.
    ASSERT_TRUE(Physics().Raycast({0, 10, 0}, Vector3::down, hit, 100, LayerMask::Everything(), QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider.Get(), ignored);
}

TEST_F(Queries, QueriesSeeTransformsMovedByCodeAtOnce) {
    Collider* box = Solid("Box", {0, 0, 0});
    RaycastHit hit;
    box->GetTransform().SetPosition({20, 0, 0});
    // No step has run since the move, so the query itself has to take in the new transform; the
    // old place must already be empty.
    EXPECT_FALSE(Physics().Raycast({0, 10, 0}, Vector3::down, hit));
    ASSERT_TRUE(Physics().Raycast({20, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider.Get(), box);
    box->GetTransform().SetLocalScale({1, 4, 1});
    ASSERT_TRUE(Physics().Raycast({20, 10, 0}, Vector3::down, hit));
    // Scaling the height by 4 puts the top at 0.5 * 4 = 2.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
    EXPECT_FALSE(Physics().Raycast({20, 1, 0}, Vector3::down, hit));  // from inside it
}

TEST_F(Queries, OverlapSphereListsCollidersInCreationOrderRestrictedToTheMask) {
    Collider* first = Solid<engine::SphereCollider>("First", {0.5f, 0, 0});
    Collider* second = Solid("Second", {0, 0.5f, 0});
    second->GetSceneObject().SetLayer(3);
    Collider* third = Trigger<engine::CapsuleCollider>("Third", {0, 0, -0.5f});
    Rigidbody* fourth = Body("Fourth", {-0.5f, 0, 0});
    fourth->GetSceneObject().SetLayer(3);
    Solid("Far", {10, 0, 0});
    // Registration order must not matter: the first collider comes back last into the world.
    first->SetEnabled(false);
    first->SetEnabled(true);

    // The body is listed through its collider, in the same order as the plain colliders, although
    // `first` was registered again after the others.
    EXPECT_THAT(Physics().OverlapSphere(Vector3::zero, 1.0f),
                ElementsAre(first, second, third, fourth->GetComponent<Collider>()));
    EXPECT_THAT(Physics().OverlapSphere(Vector3::zero, 1.0f, LayerMask::Of({3})),
                ElementsAre(second, fourth->GetComponent<Collider>()));
    // Layer 0 holds `first` and `third`, and `third` is a trigger, so only `first` remains.
    EXPECT_THAT(Physics().OverlapSphere(Vector3::zero, 1.0f, LayerMask::Of({0}), QueryTriggers::Ignore),
                ElementsAre(first));
    // An empty mask and a negative radius give an empty list, not an error. The sphere at x = 4
    // spans 3 to 5, between the near group and the box that starts at 9.5.
    EXPECT_THAT(Physics().OverlapSphere(Vector3::zero, 1.0f, LayerMask()), IsEmpty());
    EXPECT_THAT(Physics().OverlapSphere({4, 0, 0}, 1.0f), IsEmpty());
    EXPECT_THAT(Physics().OverlapSphere(Vector3::zero, -1.0f), IsEmpty());
}

TEST_F(Queries, ABodyMadeOfSeveralCollidersAnswersForEachOfThem) {
    // One body, its shape made of its own box and a ball on a child on another layer.
    Rigidbody* body = Body("Body", {0, 0, 0}, true);
    Collider* box = body->GetComponent<Collider>();
    Collider* ball = Solid<engine::SphereCollider>("Ball", {3, 0, 0}, &body->GetTransform());
    ball->GetSceneObject().SetLayer(5);
    // The ball has no Rigidbody of its own, so it joins the one on its parent. The world therefore
    // counts one body for two colliders.
    EXPECT_EQ(ball->GetAttachedRigidbody(), body);
    EXPECT_EQ(Physics().BodyCount(), 1u);

    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({3, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider.Get(), ball);
    // The mask is tested against the layer of the collider that would be hit, not that of its
    // body: the body is on layer 0, but the ball is on 5.
    EXPECT_FALSE(Physics().Raycast({3, 10, 0}, Vector3::down, hit, 100, LayerMask::Of({0})));
    ASSERT_TRUE(Physics().Raycast({0, 10, 0}, Vector3::down, hit, 100, LayerMask::Of({0})));
    EXPECT_EQ(hit.collider.Get(), box);
    // The sphere reaches from -0.5 to 3.5 along x, so it touches both shapes, and each collider of
    // the body gets its own entry.
    EXPECT_THAT(Physics().OverlapSphere({1.5f, 0, 0}, 2.0f), ElementsAre(box, ball));
    EXPECT_THAT(Physics().OverlapSphere({1.5f, 0, 0}, 2.0f, LayerMask::Of({5})), ElementsAre(ball));

    // The child moves within the body when code moves it.
    ball->GetTransform().SetLocalPosition({0, 0, 4});
    ASSERT_TRUE(Physics().Raycast({0, 10, 4}, Vector3::down, hit));
    EXPECT_EQ(hit.collider.Get(), ball);
}

TEST_F(Queries, AMeshColliderFollowsItsMeshWhenItIsEditedReplacedOrDestroyed) {
    engine::MeshCollider* ground = Ground(10, 2);
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({1, 10, 1}, Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);

    std::vector<Vector3> lowered = ground->GetMesh()->GetVertices();
    for (Vector3& vertex : lowered) vertex.y = -3;
    // The collider still holds the same mesh object, so it has to notice that the contents
    // changed.
    ground->GetMesh()->SetVertices(lowered);
    ASSERT_TRUE(Physics().Raycast({1, 10, 1}, Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, -3.0f, 1e-4f);

    ground->SetMesh(GroundMesh(10, 2, 4));
    ASSERT_TRUE(Physics().Raycast({1, 10, 1}, Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 4.0f, 1e-4f);

    engine::Object::Destroy(ground->GetMesh());
    // With its mesh destroyed, the collider stays in the scene but has no surface for a ray to
    // hit.
    EXPECT_FALSE(Physics().Raycast({1, 10, 1}, Vector3::down, hit));
    ground->SetMesh(engine::Mesh::Create());  // no triangles: nothing to hit
    EXPECT_FALSE(Physics().Raycast({1, 10, 1}, Vector3::down, hit));
}

TEST_F(Queries, AMeshColliderAddedNextToAMeshFilterTakesItsMesh) {
    SceneObject* road = SceneObject::Create("Road");
    // The filter must have its mesh before the collider is added, since the collider takes it over
    // at that moment.
    road->AddComponent<engine::MeshFilter>()->SetMesh(GroundMesh(10, 2, 1));
    auto* collider = road->AddComponent<engine::MeshCollider>();
    EXPECT_EQ(collider->GetMesh(), road->GetComponent<engine::MeshFilter>()->GetMesh());
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({0, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider.Get(), collider);
}

TEST(PhysicsLayers, LayersHaveNamesAndMasksAreBuiltFromThem) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    // An unknown name gives -1, which cannot be mistaken for a layer because indices start at 0.
    EXPECT_EQ(Layers::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(Layers::LayerToName(40), "");
    Layers::SetLayerName(9, "Collectables");
    EXPECT_EQ(Layers::LayerToName(9), "Collectables");
    // A name without a layer adds nothing to the mask, so only 0 and 9 are set.
    EXPECT_EQ(Layers::GetMask({"Collectables", "Default", "Nowhere"}), LayerMask::Of({0, 9}));
    // Layers run from 0 to 31, so 32 is the first index that cannot be named.
    EXPECT_THROW(Layers::SetLayerName(32, "Too far"), std::invalid_argument);
    Layers::SetLayerName(9, "");
    EXPECT_EQ(Layers::NameToLayer("Collectables"), -1);
}

} // namespace
