// A track written by the authoring command, loaded as a level loads it: the road is rebuilt from the
// saved path before the first frame, and the path detector's downward ray finds the path through it.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Json.h"
#include "engine/scene/Serializer.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/pathgen/AutoZigZagPathGenerator.h"
#include "quorvel/pathgen/RoadMeshCreator.h"

namespace {

using namespace engine;

TEST(AuthoredTrackTest, TheExampleZigZagTrackRebuildsItsRoadAndCatchesTheDetectorsRay) {
    App app;
    Quorvel::RegisterFrameworkTypes();
    const char* file = "scenes/tracks/ZigZag.scene";
    Scene& scene = app.GetWorld().CreateScene("ZigZag", file);
    for (SceneObject* root : BuildScene(ParseJson(ReadAssetText(file), file), scene, file).roots) root->Release();
    app.Frame(1.0 / 60.0);

    auto* road = app.GetWorld().FindObjectOfType<RoadMeshCreator>();
    ASSERT_NE(road, nullptr);
    ASSERT_NE(road->GetComponent<AutoZigZagPathGenerator>(), nullptr);
    const VertexPath& path = road->path();
    ASSERT_GT(path.NumPoints(), 2);
    ASSERT_TRUE(road->mesh);
    EXPECT_EQ(road->mesh->VertexCount(), 8 * path.NumPoints());
    std::vector<MeshCollider*> colliders;
    road->meshHolder->GetComponents(colliders);
    ASSERT_EQ(colliders.size(), 1u);
    EXPECT_EQ(colliders[0]->GetMesh(), road->mesh.Get());

    // Rays from above points along the path land on the road and lead back to its path component.
    for (float along : {1.0f, path.Length() * 0.5f, path.Length() - 1.0f}) {
        RaycastHit hit;
        const Vector3 above = path.GetPointAtDistance(along) + Vector3(0, 5, 0);
        ASSERT_TRUE(Physics::Raycast(above, Vector3::down, hit)) << along;
        EXPECT_NEAR(hit.point.y, path.GetPointAtDistance(along).y, 1e-3f);
        EXPECT_EQ(hit.collider->GetSceneObject().GetComponentInParent<PathComponent>(), road->pathComponent.Get());
    }
}

} // namespace
