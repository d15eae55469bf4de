// Tracks written by the authoring command, loaded as a level loads them: the road is rebuilt from the
// saved path before the first frame, the path detector's downward ray finds the path through it, and
// the road's surface is painted in world units along its length.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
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

// The road's dashes are laid out in world units: the mesh runs its texture coordinate along the path
// by distance from 0 to 1, and the tiling along stretches that to about the road's length (the
// generators write the length they aim for, which the track they make misses by a few percent).
// Dashes on a track tiled for another length, or once, would come out far longer than elsewhere.
TEST(AuthoredTrackTest, EveryTracksRoadIsTiledAlongItsLengthInWorldUnits) {
    App app;
    Quorvel::RegisterFrameworkTypes();
    std::vector<std::string> files;
    for (const char* folder : {"templates/tracks", "scenes/tracks"})
        for (const std::string& file : ListAssetFolder(folder)) files.push_back(file);
    int roads = 0;
    for (const std::string& file : files) {
        Scene& scene = app.GetWorld().CreateScene(file, file);
        const Json document = ParseJson(ReadAssetText(file), file);
        const BuiltObjects built = file.find(".template") != std::string::npos ? BuildTemplate(document, scene, file)
                                                                                : BuildScene(document, scene, file);
        for (SceneObject* root : built.roots) root->Release();
        app.Frame(1.0 / 60.0);
        for (RoadMeshCreator* road : app.GetWorld().FindObjectsOfType<RoadMeshCreator>()) {
            ++roads;
            ASSERT_TRUE(road->mesh && road->meshRenderer) << file;
            const Material* surface = road->meshRenderer->GetMaterial();
            ASSERT_NE(surface, nullptr) << file;
            EXPECT_EQ(surface->GetShader(), "Road") << file << ": the road's roadMaterial";
            const VertexPath& path = road->path();
            const float tiling = surface->GetMainTextureScale().y;
            float worst = 1.0f;
            for (int i = 1; i < path.NumPoints(); ++i) {
                const float stretch = road->mesh->GetUV()[static_cast<std::size_t>(8 * i)].y * tiling /
                                      path.GetCumulativeLength(i);
                if (std::fabs(stretch - 1.0f) > std::fabs(worst - 1.0f)) worst = stretch;
            }
            EXPECT_NEAR(worst, 1.0f, 0.1f) << file << ": textureTilingy " << road->textureTilingy << " on a road "
                                           << path.Length() << " long";
        }
        app.GetWorld().DestroyScene(scene);
    }
    EXPECT_GE(roads, 11) << "the roads of the track files";
}

} // namespace
