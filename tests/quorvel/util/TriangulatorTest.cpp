// Ear-clipping triangulation of simple polygons, and the mesh built from a handler's polygon.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/App.h"
#include "quorvel/util/Triangulator.h"

namespace {

using namespace engine;
using namespace Quorvel::Utility::Triangulator;

// Both squares must give the same two triangles in space, whichever way their points run: 3, 2, 1
// in the first and 0, 1, 2 in the second are both (0,1), (1,1), (1,0), which is clockwise with y
// up. Fewer than three points give an empty list, not an error.
TEST(TriangulatorTest, SquaresEitherWayRoundComeOutClockwise) {
    const struct {
        std::vector<Vector2> polygon;
        std::vector<int> triangles;
    } cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {3, 2, 1, 1, 0, 3}},
        {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {0, 1, 2, 2, 3, 0}},
        {{{0, 0}, {1, 0}}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Triangulator(c.polygon).Triangulate(), c.triangles);
}

TEST(TriangulatorTest, APointOnACandidateEarsEdgeBlocksThatEar) {
    // Point 4 lies on the diagonal from 3 to 1, so the first candidate ear (3, 0, 1) is refused.
    const std::vector<Vector2> polygon = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}};
    const std::vector<int> triangles = Triangulator(polygon).Triangulate();
    // An empty result would let the loop below pass without checking anything.
    ASSERT_FALSE(triangles.empty());
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const std::vector<int> triangle(triangles.begin() + static_cast<std::ptrdiff_t>(i),
                                        triangles.begin() + static_cast<std::ptrdiff_t>(i + 3));
        // This is the ear (3, 0, 1) read backwards, the order it would have in the clockwise
        // output of a counter-clockwise polygon.
        EXPECT_NE(triangle, (std::vector<int>{1, 0, 3}));
    }
}

TEST(TriangulatorTest, AConcavePolygonIsCoveredExactlyAndASelfCrossingOneGivesWhatWasFound) {
    // An L shape of area 3: the triangles cover it without overlap, all clockwise.
    const std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const std::vector<int> triangles = Triangulator(l).Triangulate();
    // A simple polygon of n corners splits into n - 2 triangles: 6 corners give 4 triangles, or 12
    // indices.
    ASSERT_EQ(triangles.size(), 12u);
    float area = 0.0f;
    for (std::size_t i = 0; i < triangles.size(); i += 3) {
        const Vector2 a = l[static_cast<std::size_t>(triangles[i])];
        const Vector2 b = l[static_cast<std::size_t>(triangles[i + 1])];
        const Vector2 c = l[static_cast<std::size_t>(triangles[i + 2])];
        // Half the cross product of two sides, negative when clockwise. For (0,1), (1,1), (1,0) it
        // is 0.5 * (1 * -1 - 0 * 1) = -0.5.
        const float signedArea = 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        EXPECT_LT(signedArea, 0.0f);
        area -= signedArea;
    }
    // The L is a 2 by 1 slab with a 1 by 1 block on top.
    EXPECT_FLOAT_EQ(area, 3.0f);
    const std::vector<Vector2> bowtie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    // Four points would fully split into 6 indices; here the search for ears ends early and
    // returns a shorter list without throwing.
    EXPECT_LT(Triangulator(bowtie).Triangulate().size(), 6u);
}

TEST(TriangulatorTest, PolygonTesterBuildsAFlatMeshAndReusesItsPairOnASecondRun) {
    App app;
    SceneObject& object = *SceneObject::Create("Polygon");
    auto& handler = *object.AddComponent<PointGizmoHandler>();
    handler.vertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    handler.SetMaterial(Material::Create("Unlit"));
    auto& tester = *object.AddComponent<PolygonTester>();
    tester.handler = &handler;
    tester.DoTriangulate();
    // Fewer points than before, so anything left over from the square would show in the counts
    // below.
    handler.vertices = {{0, 0}, {3, 0}, {0, 3}};
    tester.DoTriangulate();

    std::vector<MeshFilter*> filters;
    object.GetComponents(filters);
    ASSERT_EQ(filters.size(), 1u);
    const Mesh& mesh = *filters[0]->GetMesh();
    EXPECT_EQ(mesh.GetVertices(), (std::vector<Vector3>{{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}));
    EXPECT_EQ(mesh.GetTriangles(0).size(), 3u);
    EXPECT_EQ(object.GetComponent<MeshRenderer>()->GetSharedMaterial(), handler.GetMaterial());
    EXPECT_EQ(tester.vertices2D.size(), 3u);
}

} // namespace
