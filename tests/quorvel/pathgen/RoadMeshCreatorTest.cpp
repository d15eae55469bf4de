// The road mesh: counts and layout of its vertices and triangles, closed loops, the surface kept
// level or following the banking, and what a rebuild reuses.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/App.h"
#include "math/MathTestUtil.h"
#include "quorvel/pathgen/RoadMeshCreator.h"

namespace {

using namespace engine;
using mathtest::Near;

// Road makes a track object with the path set first and the road component added after it, but
// builds no mesh. A test changes the road's settings and then calls TriggerUpdate. The thickness
// of 2 is what the expected underside heights rely on.
class RoadMeshCreatorTest : public testing::Test {
protected:
    RoadMeshCreator& Road(BezierPath path, float maxAngleError = 1.0f) {
        SceneObject& track = *SceneObject::Create("Track");
        auto& component = *track.AddComponent<PathComponent>();
        component.SetMaxAngleError(maxAngleError);
        component.SetBezierPath(std::move(path));
        auto& road = *track.AddComponent<RoadMeshCreator>();
        road.thickness = 2.0f;
        return road;
    }
    App app;
};

// Anchors that climb while they turn, so the twist-free frame banks the road.
BezierPath ClimbingTurn() {
    std::vector<Vector3> anchors;
    for (int i = 0; i <= 6; ++i) {
        // Each anchor turns 0.4 radians further round a circle of radius 20 and climbs 3, so the
        // seven of them end at 2.4 radians and a height of 18.
        const float a = static_cast<float>(i) * 0.4f;
        anchors.emplace_back(20.0f * std::sin(a), static_cast<float>(i) * 3.0f, 20.0f * std::cos(a));
    }
    BezierPath path(anchors);
    path.SetGlobalNormalsAngle(90.0f);
    return path;
}

// Every path point owns 8 vertices, so vertex 8 * i + k is corner k at point i. Corners 0 and 1
// are the left and right edges of the top, and corner 2 is the left edge of the underside. The
// side walls have vertices of their own.
TEST_F(RoadMeshCreatorTest, StraightOpenPathCountsAndSurfaceWidth) {
    std::vector<Vector3> anchors;
    for (int i = 0; i < 4; ++i) anchors.emplace_back(0, 0, 10.0f * static_cast<float>(i));
    RoadMeshCreator& road = Road(BezierPath(anchors));
    // The width is the distance from the middle to one edge, and its sign is dropped: -6 gives
    // edges 12 apart with vertex 8 still on the left. If the sign were kept, the edges would
    // change places and the top would face down.
    road.roadWidth = -6.0f;
    road.TriggerUpdate();

    const int n = road.path().NumPoints();
    ASSERT_EQ(n, 4);
    const Mesh& mesh = *road.mesh;
    EXPECT_EQ(mesh.VertexCount(), 8 * n);
    EXPECT_EQ(mesh.SubMeshCount(), 3);
    // Each of the n - 1 stretches between points has one quad for the top, one for the underside
    // and two for the sides, at 6 indices a quad. For 4 points that is 18, 18 and 36.
    EXPECT_EQ(mesh.GetTriangles(0).size(), std::size_t(6 * (n - 1)));
    EXPECT_EQ(mesh.GetTriangles(1).size(), std::size_t(6 * (n - 1)));
    EXPECT_EQ(mesh.GetTriangles(2).size(), std::size_t(12 * (n - 1)));
    const std::vector<Vector3>& v = mesh.GetVertices();
    EXPECT_NEAR(Vector3::Distance(v[0], v[1]), 12.0f, 1e-4f);
    EXPECT_TRUE(Near(v[8], Vector3(-6, 0, 10), 1e-4f));
    EXPECT_TRUE(Near(v[10], Vector3(-6, -2, 10), 1e-4f));
    // Vertex 9 is the right edge at point 1. Its texture coordinate is 1 across the road and the
    // point's fraction of the path length along it.
    EXPECT_EQ(mesh.GetUV()[9], Vector2(1, road.path().GetTime(1)));
    // The top faces up: its first triangle runs clockwise seen from above.
    const std::vector<std::uint32_t>& top = mesh.GetTriangles(0);
    const Vector3 face = Vector3::Cross(v[top[1]] - v[top[0]], v[top[2]] - v[top[0]]);
    EXPECT_GT(face.y, 0.0f);
    EXPECT_EQ(mesh.GetNormals()[0], Vector3::up);
    // Vertex 5 belongs to the right wall and has a sideways normal. Sharing the top's vertices
    // would blend the two normals and round off the edge.
    EXPECT_EQ(mesh.GetNormals()[5], Vector3::right);
}

// An open path of four points would have three quads on top; a closed one needs a fourth that
// wraps round.
TEST_F(RoadMeshCreatorTest, AClosedLoopAddsTheQuadBackToTheStart) {
    BezierPath square({Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(10, 0, 10), Vector3(10, 0, 0)}, true);
    // A control length of zero keeps the sides straight, so the path has just its four corners as
    // points. The index values expected below depend on that.
    square.SetAutoControlLength(0.0f);
    RoadMeshCreator& road = Road(square);
    road.TriggerUpdate();
    const std::vector<std::uint32_t>& top = road.mesh->GetTriangles(0);
    ASSERT_EQ(top.size(), 6u * 4u);
    const std::vector<std::uint32_t> last(top.end() - 6, top.end());
    // Point 3 starts at vertex 3 * 8 = 24, so 24 and 25 are its left and right edges, and they
    // join 0 and 1, the edges of the first point.
    EXPECT_EQ(last, (std::vector<std::uint32_t>{24, 0, 25, 25, 0, 1}));
}

TEST_F(RoadMeshCreatorTest, AFlattenedSurfaceStaysLevelAndFullWidthOnABankedSlope) {
    RoadMeshCreator& road = Road(ClimbingTurn());
    road.roadWidth = 4.0f;
    road.TriggerUpdate();
    const VertexPath& path = road.path();
    // Returns the largest height difference between the path and the left edge of the road, which
    // is zero for a level surface. Along the way it checks that both edges are the full 4 from the
    // middle, so flattening may not narrow the road by merely dropping the height of a banked
    // edge.
    const auto maxTilt = [&] {
        float tilt = 0.0f;
        const std::vector<Vector3>& v = road.mesh->GetVertices();
        for (int i = 0; i < path.NumPoints(); ++i) {
            const Vector3 point = path.GetPoint(i);
            const Vector3 a = v[static_cast<std::size_t>(8 * i)];
            const Vector3 b = v[static_cast<std::size_t>(8 * i + 1)];
            EXPECT_NEAR(Vector3::Distance(a, point), 4.0f, 1e-3f) << i;
            EXPECT_NEAR(Vector3::Distance(b, point), 4.0f, 1e-3f) << i;
            tilt = std::fmax(tilt, std::fabs(Vector3::Dot(a - point, path.Up())));
        }
        return tilt;
    };
    // The unflattened road has to lean first; on a path without banking the level check that
    // follows would pass whatever flattenSurface did.
    EXPECT_GT(maxTilt(), 0.1f) << "the twist-free frame banks this road";
    road.flattenSurface = true;
    road.TriggerUpdate();
    EXPECT_LT(maxTilt(), 1e-4f);
}

TEST_F(RoadMeshCreatorTest, RebuildsReuseTheHolderAndMeshAndKeepOneCollider) {
    RoadMeshCreator& road = Road(BezierPath({Vector3::zero, Vector3(0, 0, 10)}));
    SceneObject& track = road.GetSceneObject();
    // With the track off the origin, a holder that merely sat at zero relative to its parent would
    // be at (3, 0, 0) and fail the position check below.
    track.GetTransform().SetPosition(Vector3(3, 0, 0));
    road.TriggerUpdate();
    SceneObject* holder = road.meshHolder.Get();
    Mesh* mesh = road.mesh.Get();
    ASSERT_TRUE(holder && mesh);
    EXPECT_EQ(holder->GetName(), "Road Mesh Holder");
    EXPECT_EQ(holder->GetTransform().GetParent(), &track.GetTransform());
    EXPECT_EQ(holder->GetTransform().GetPosition(), Vector3::zero);

    // The path component announces the change; two rebuilds within one frame.
    track.GetComponent<PathComponent>()->SetBezierPath(BezierPath({Vector3::zero, Vector3(0, 0, 20)}));
    road.TriggerUpdate();
    // The frame carries out pending destructions, so the counts below show what really remains
    // after both rebuilds.
    app.Frame(1.0 / 60.0);
    EXPECT_EQ(road.meshHolder.Get(), holder);
    EXPECT_EQ(road.mesh.Get(), mesh);
    EXPECT_EQ(track.GetTransform().ChildCount(), 1);
    std::vector<MeshCollider*> colliders;
    holder->GetComponents(colliders);
    ASSERT_EQ(colliders.size(), 1u);
    EXPECT_EQ(colliders[0]->GetMesh(), mesh);
    // A convex collider would close over the bends of a road, and things could then hit it where
    // there is no road.
    EXPECT_FALSE(colliders[0]->IsConvex());
    // Vertex 8 is an edge of the second point, not its middle, hence the wide tolerance. It is
    // still tight enough to tell the paths apart: a mesh left from the old path would end at z 10,
    // which is 10 away.
    EXPECT_TRUE(Near(mesh->GetVertices()[8], Vector3(0, 0, 20), 6.0f + 1e-3f));
}

// However the track object stands, turns and is scaled, every rebuild puts the road where the path
// is: a zig-zag rebuilds twice, and from the second on the holder is already the track's.
TEST_F(RoadMeshCreatorTest, OnAScaledTurnedTrackEveryRebuildDrawsTheRoadOnItsPath) {
    RoadMeshCreator& road = Road(BezierPath({Vector3::zero, Vector3(0, 0, 10), Vector3(5, 0, 20)}));
    road.roadWidth = 1.0f;
    Transform& track = road.GetTransform();
    track.SetPosition(Vector3(3, 1, -2));
    track.SetRotation(Quaternion::Euler(0, 30, 0));
    track.SetLocalScale(Vector3(2, 2, 2));
    for (int rebuild = 1; rebuild <= 3; ++rebuild) {
        SCOPED_TRACE(rebuild);
        road.TriggerUpdate();
        const VertexPath& path = road.path();
        const Matrix4x4& toWorld = road.meshHolder->GetTransform().LocalToWorldMatrix();
        const std::vector<Vector3>& vertices = road.mesh->GetVertices();
        ASSERT_EQ(vertices.size(), std::size_t(8 * path.NumPoints()));
        for (int i = 0; i < path.NumPoints(); ++i) {
            // Vertices 8 * i and 8 * i + 1 are the two top edges, so their midpoint is the middle
            // of the road whatever its width. It is taken to world space through the holder, which
            // catches a track scale or rotation applied twice or left out.
            const Vector3 middle = (toWorld.MultiplyPoint3x4(vertices[std::size_t(8 * i)]) +
                                    toWorld.MultiplyPoint3x4(vertices[std::size_t(8 * i + 1)])) * 0.5f;
            EXPECT_TRUE(Near(middle, path.GetPoint(i), 1e-3f)) << "vertex " << i << " at " << middle;
        }
    }
}

TEST_F(RoadMeshCreatorTest, MaterialsAndTilingAreSetOnlyWithBothMaterials) {
    RoadMeshCreator& road = Road(BezierPath({Vector3::zero, Vector3(0, 0, 10)}));
    Material& surface = *Material::Create("Lit");
    Material& underside = *Material::Create("Lit");
    road.roadMaterial = &surface;
    road.TriggerUpdate();
    // With the underside material still unset, not even the road material is assigned.
    EXPECT_EQ(road.meshRenderer->MaterialCount(), 0);
    road.undersideMaterial = &underside;
    road.textureTilingy = 100.0f;
    road.TriggerUpdate();
    const std::vector<Material*> shared = road.meshRenderer->GetSharedMaterials();
    // One material for each of the mesh's three submeshes, in their order: top, underside, sides.
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(shared[1], &underside);
    // The tiling is read from the material actually drawn, which is separate from the shared one.
    // Writing it to the shared material would change every other road that uses it.
    EXPECT_EQ(road.meshRenderer->DrawnMaterial(0)->GetMainTextureScale(), Vector2(1, 100));
    EXPECT_EQ(surface.GetMainTextureScale(), Vector2(1, 1)) << "the shared material is not retiled";
}

TEST_F(RoadMeshCreatorTest, WithoutAPathComponentTheMeshIsNotTouchedAndBadSettingsAreNamed) {
    auto& bare = *SceneObject::Create("Bare")->AddComponent<RoadMeshCreator>();
    bare.TriggerUpdate();
    EXPECT_FALSE(bare.meshHolder);
    RoadMeshCreator& road = Road(BezierPath({Vector3::zero, Vector3(0, 0, 10)}));
    // Each case spoils one setting through a member pointer. The values are all finite floats,
    // even 3e38, so a check for infinity or NaN alone would not stop them.
    const struct {
        float RoadMeshCreator::*setting;
        float value;
        const char* named;
    } cases[] = {{&RoadMeshCreator::thickness, 900.0f, "thickness"},
                 {&RoadMeshCreator::roadWidth, 3e38f, "roadWidth"},
                 {&RoadMeshCreator::textureTilingy, -1e30f, "textureTilingy"}};
    for (const auto& c : cases) {
        const float authored = road.*c.setting;
        road.*c.setting = c.value;
        try {
            road.TriggerUpdate();
            ADD_FAILURE() << c.named << " " << c.value << " was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
        // The good value goes back so that the next case can fail only for its own setting.
        road.*c.setting = authored;
    }
}

// A level's road is rebuilt from its path every time the level loads: the mesh it made must go with
// it, or every level played leaves one behind; a mesh it was handed belongs to whoever made it.
TEST_F(RoadMeshCreatorTest, TheMeshARoadMadeGoesWithItAndOneItWasGivenStays) {
    // Meshes are counted relative to those that already exist, so the test does not depend on what
    // else is loaded.
    const std::size_t before = Asset::Count(Mesh::StaticType());
    RoadMeshCreator& made = Road(BezierPath({Vector3::zero, Vector3(0, 0, 10)}));
    made.TriggerUpdate();
    const Ref<Mesh> madeMesh = made.mesh;
    RoadMeshCreator& given = Road(BezierPath({Vector3::zero, Vector3(0, 0, 10)}));
    const Ref<Mesh> handed = Mesh::Create();
    given.mesh = handed;
    given.TriggerUpdate();
    ASSERT_EQ(given.mesh.Get(), handed.Get());
    // The two new meshes are the one the first road made and the one created here. The second road
    // built into the mesh it was given instead of adding a third.
    EXPECT_EQ(Asset::Count(Mesh::StaticType()), before + 2);

    Object::Destroy(&made.GetSceneObject());
    Object::Destroy(&given.GetSceneObject());
    app.Frame(1.0 / 60.0);
    // The Ref does not keep the mesh alive; it turns empty when the road that made the mesh is
    // destroyed.
    EXPECT_FALSE(madeMesh);
    EXPECT_TRUE(handed);
    EXPECT_EQ(Asset::Count(Mesh::StaticType()), before + 1);
}

} // namespace
