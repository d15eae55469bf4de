/*
 * Checks how a mesh stores its geometry, derives normals and bounds from it, and refuses data that
 * does not fit. Vertices go in first, because triangle indices and per-vertex attributes are
 * checked against their count. Setting triangles also updates the bounds unless told not to, while
 * normals change only when recalculated or set. A triangle's front is the side that Cross(second -
 * first, third - first) points to, and every expected normal here rests on that. Edits move a
 * version number, which refused edits must leave alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Mesh.h"

using engine::Bounds;
using engine::Color;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

class MeshTest : public testing::Test {
protected:
    // Meshes are registered assets that the tests never free themselves, so all are released here.
    void TearDown() override { engine::Asset::FreeAll(); }
};

// The label says which shape failed, since one test may check several. The tolerance suits unit
// normals, whose components do not exceed 1.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what << " " << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what << " " << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what << " " << actual << " vs " << expected;
}

// BuildCube emits its faces in this order, so the normals of face f are found at f * 4 to f * 4 +
// 3. Reordering the list is harmless as long as both uses read it.
const Vector3 kFaceNormals[] = {Vector3::right, Vector3::left,    Vector3::up,
                                Vector3::down,  Vector3::forward, Vector3::back};

// A unit cube centred on the origin, four vertices per face, each face wound to face outward.
void BuildCube(Mesh& mesh) {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    for (const Vector3& n : kFaceNormals) {
        // Any axis at right angles to the normal will do: up serves the four side faces but is
        // parallel to the top and bottom normals, so those take right.
        const Vector3 u = std::abs(n.y) > 0 ? Vector3::right : Vector3::up;
        const Vector3 v = Vector3::Cross(n, u);  // Cross(u, v) == n, so (u, v) corners turn toward the front
        const Vector3 centre = n * 0.5f;
        // Read before the face's corners are appended, so it is the index of its first corner. The
        // third face starts at 8 and gives the triangles 8, 9, 10 and 8, 10, 11.
        const auto a = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {centre - u * 0.5f - v * 0.5f, centre + u * 0.5f - v * 0.5f,
                                         centre + u * 0.5f + v * 0.5f, centre - u * 0.5f + v * 0.5f});
        indices.insert(indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
    }
    // Vertices must be in place before the triangles, whose indices would otherwise be out of
    // range.
    mesh.SetVertices(vertices);
    mesh.SetTriangles(indices, 0);
}

TEST_F(MeshTest, RecalculatedNormalsAreFaceNormalsOnSplitVerticesAndSmoothOnSharedOnes) {
    Mesh* cube = Mesh::Create();
    BuildCube(*cube);
    // Six faces with four corners each. The faces share no vertices, so no normal is averaged
    // across an edge.
    ASSERT_EQ(cube->VertexCount(), 24);
    cube->RecalculateNormals();
    for (int face = 0; face < 6; ++face)
        for (int corner = 0; corner < 4; ++corner)
            ExpectNear(cube->GetNormals()[face * 4 + corner], kFaceNormals[face], "cube");
    // The second argument is the full size, not the half size: a cube reaching from -0.5 to 0.5
    // has size one.
    EXPECT_EQ(cube->GetBounds(), Bounds(Vector3::zero, Vector3::one));

    // An octahedron: each tip is shared by four faces of equal area, so its normal points along its axis.
    Mesh* octahedron = Mesh::Create();
    octahedron->SetVertices(
        {Vector3::right, Vector3::left, Vector3::up, Vector3::down, Vector3::forward, Vector3::back});
    std::vector<std::uint32_t> indices;
    for (std::uint32_t x : {0u, 1u})
        for (std::uint32_t y : {2u, 3u})
            for (std::uint32_t z : {4u, 5u}) {
                const auto& v = octahedron->GetVertices();
                // The shape is centred on the origin, so the sum of a face's three tips points out
                // through that face.
                const Vector3 outward = v[x] + v[y] + v[z];
                // Mirroring a face reverses its winding, so the last two corners are swapped where
                // needed. Right, up, forward gives the cross product (1, 1, 1), which agrees with
                // outward and is kept. Left, up, forward gives (1, -1, -1) against an outward (-1,
                // 1, 1), so it is stored as left, forward, up.
                const bool clockwise = Vector3::Dot(Vector3::Cross(v[y] - v[x], v[z] - v[x]), outward) > 0;
                indices.insert(indices.end(), {x, clockwise ? y : z, clockwise ? z : y});
            }
    octahedron->SetTriangles(indices, 0);
    octahedron->RecalculateNormals();
    // Each vertex is one unit along an axis, so its expected normal equals its position.
    for (int i = 0; i < 6; ++i) ExpectNear(octahedron->GetNormals()[i], octahedron->GetVertices()[i], "octahedron");
}

TEST_F(MeshTest, AFlatQuadFacesUpAndItsBoundsAreFlat) {
    // Two triangles as a road's top is laid: the left and right edge, then the same one step ahead.
    Mesh* quad = Mesh::Create();
    quad->SetVertices({{-3, 1, 10}, {3, 1, 10}, {-3, 1, 14}, {3, 1, 14}});
    quad->SetUV({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // For the first triangle the edges are (0, 0, 4) and (6, 0, 0), whose cross product (0, 24, 0)
    // points up.
    quad->SetTriangles({0, 2, 1, 1, 2, 3}, 0);
    quad->RecalculateNormals();
    for (const Vector3& n : quad->GetNormals()) ExpectNear(n, Vector3::up, "quad");
    EXPECT_EQ(quad->GetBounds().center, Vector3(0, 1, 12));
    // Extents are half sizes: x runs from -3 to 3 and z from 10 to 14, with no height at all.
    EXPECT_EQ(quad->GetBounds().extents, Vector3(3, 0, 2));

    quad->SetTriangles({0, 1, 2, 1, 3, 2}, 0);  // the other winding faces down
    // Recalculation starts afresh. If the new normals were added to the old ones, up and down
    // would cancel out.
    quad->RecalculateNormals();
    for (const Vector3& n : quad->GetNormals()) ExpectNear(n, Vector3::down, "reversed quad");
}

TEST_F(MeshTest, NormalsWeighTrianglesByAreaAndStayUnitLengthOnTinyMeshes) {
    // Vertex 0 is shared by a floor triangle of area 2 and a wall triangle of area 0.5.
    Mesh* mesh = Mesh::Create();
    // Vertex 0 belongs to both triangles and vertex 5 to neither. The unnormalised cross product
    // is twice the triangle's area, so summing those products gives the weighting by area: (0, 4,
    // -1), not the even (0, 1, -1).
    mesh->SetVertices({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 5}});
    mesh->SetTriangles({0, 1, 2, 0, 3, 4}, 0);
    mesh->RecalculateNormals();
    // Floor: Cross((0,0,2), (2,0,0)) = (0,4,0). Wall: Cross((0,1,0), (1,0,0)) = (0,0,-1).
    ExpectNear(mesh->GetNormals()[0], Vector3(0, 4, -1).Normalized(), "shared vertex");
    ExpectNear(mesh->GetNormals()[1], Vector3::up, "floor only");
    ExpectNear(mesh->GetNormals()[3], Vector3::back, "wall only");
    // Its sum is zero, and it must stay zero instead of being divided by a zero length.
    EXPECT_EQ(mesh->GetNormals()[5], Vector3::zero) << "a vertex in no triangle";

    Mesh* tiny = Mesh::Create();
    // The cross product here is only 1e-6 long, so a normalisation that treats short vectors as
    // zero would lose the direction.
    tiny->SetVertices({{0, 0, 0}, {0, 0, 1e-3f}, {1e-3f, 0, 0}});
    tiny->SetTriangles({0, 1, 2}, 0);
    tiny->RecalculateNormals();
    for (const Vector3& n : tiny->GetNormals()) ExpectNear(n, Vector3::up, "tiny triangle");
}

TEST_F(MeshTest, SubMeshesKeepTheirOwnIndicesAndBoundsCoverEveryVertex) {
    Mesh* mesh = Mesh::Create();
    EXPECT_EQ(mesh->SubMeshCount(), 1);
    mesh->SetVertices({{-1, 0, 0}, {1, 0, 0}, {-1, -2, 0}, {1, -2, 0}, {-1, 0, 5}, {1, 0, 5}, {-1, -2, 5}, {1, -2, 5}});
    // The count is raised before filling sub-meshes 1 and 2, because setting triangles on a
    // sub-mesh that does not exist throws.
    mesh->SetSubMeshCount(3);
    const std::vector<std::uint32_t> top = {0, 4, 1, 1, 4, 5};
    const std::vector<std::uint32_t> underside = {3, 6, 2, 7, 6, 3};
    const std::vector<std::uint32_t> sides = {0, 2, 6, 4, 0, 6, 1, 7, 3, 5, 7, 1};
    mesh->SetTriangles(top, 0);
    mesh->SetTriangles(underside, 1);
    mesh->SetTriangles(sides, 2);
    EXPECT_EQ(mesh->GetTriangles(0), top);
    EXPECT_EQ(mesh->GetTriangles(1), underside);
    EXPECT_EQ(mesh->GetTriangles(2), sides);
    // The total spans all sub-meshes: 6 + 6 + 12.
    EXPECT_EQ(mesh->TotalIndexCount(), 24);
    EXPECT_EQ(mesh->GetBounds().Min(), Vector3(-1, -2, 0));
    EXPECT_EQ(mesh->GetBounds().Max(), Vector3(1, 0, 5));

    // These indices are above 65535, the largest a 16-bit index can hold. The triangles already
    // stored use indices up to 7, so they remain valid when the vertices are replaced.
    const std::vector<std::uint32_t> big = {70000, 70001, 70002};
    std::vector<Vector3> many(70003);
    mesh->SetVertices(many);
    mesh->SetTriangles(big, 1);
    EXPECT_EQ(mesh->GetTriangles(1), big) << "32-bit indices";

    // Lowering the count drops sub-meshes from the end and keeps the first. A mesh always has at
    // least one, so zero is refused.
    mesh->SetSubMeshCount(1);
    EXPECT_EQ(mesh->GetTriangles(0), top);
    EXPECT_THROW(mesh->GetTriangles(1), std::out_of_range);
    EXPECT_THROW(mesh->SetSubMeshCount(0), std::invalid_argument);
}

TEST_F(MeshTest, BadIndicesAndMisfitAttributesThrowAndLeaveTheMeshAsItWas) {
    Mesh* mesh = Mesh::Create();
    mesh->SetName("road");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    mesh->SetTriangles({0, 2, 1}, 0);
    // Recorded after the valid setup, so that the final comparison shows whether any refused call
    // counted as an edit.
    const std::uint64_t version = mesh->Version();
    struct Case {
        const char* what;
        std::vector<std::uint32_t> indices;
        int subMesh;
    };
    const Case cases[] = {
        {"index past the vertices", {0, 1, 3}, 0},
        {"not whole triangles", {0, 1}, 0},
        {"no such sub-mesh", {0, 1, 2}, 1},
        {"negative sub-mesh", {0, 1, 2}, -1},
    };
    for (const Case& c : cases) {
        try {
            mesh->SetTriangles(c.indices, c.subMesh);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const std::logic_error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("road")) << c.what;
        }
    }
    // An attribute needs exactly one entry per vertex: with three vertices, lists of one, two and
    // four are all refused.
    EXPECT_THROW(mesh->SetNormals({Vector3::up}), std::invalid_argument);
    EXPECT_THROW(mesh->SetUV({Vector2::zero, Vector2::zero}), std::invalid_argument);
    EXPECT_THROW(mesh->SetColors(std::vector<Color>(4)), std::invalid_argument);
    // The stored triangle uses index 2, so two vertices would be too few.
    EXPECT_THROW(mesh->SetVertices({{0, 0, 0}, {1, 0, 0}}), std::invalid_argument) << "indices would dangle";
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_EQ(mesh->VertexCount(), 3);
    EXPECT_EQ(mesh->Version(), version);
}

TEST_F(MeshTest, AttributesFollowTheVertexCountAndEveryEditMovesTheVersion) {
    Mesh* mesh = Mesh::Create();
    std::uint64_t version = mesh->Version();
    // Each call also stores the version it saw, so it reports only edits made since the previous
    // call. It checks that the number differs, not by how much.
    auto changed = [&] {
        const bool moved = mesh->Version() != version;
        version = mesh->Version();
        return moved;
    };
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(changed());
    mesh->SetColors({Color::red, Color::blue});
    EXPECT_TRUE(changed());
    mesh->SetUV({{0, 0}, {1, 1}});
    EXPECT_TRUE(changed());
    // Growing from two vertices to three pads the attributes already set: the new colour is all
    // zeros, alpha included, and the new texture coordinate is (0, 0).
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_TRUE(changed());
    EXPECT_THAT(mesh->GetColors(), testing::ElementsAre(Color::red, Color::blue, Color(0, 0, 0, 0)));
    EXPECT_THAT(mesh->GetUV(), testing::ElementsAre(Vector2(0, 0), Vector2(1, 1), Vector2(0, 0)));
    EXPECT_TRUE(mesh->GetNormals().empty()) << "an attribute never set stays empty";
    // The last argument turns off the bounds update. The bounds are still the default, so setting
    // vertices did not compute them either.
    mesh->SetTriangles({0, 1, 2}, 0, false);
    EXPECT_TRUE(changed());
    EXPECT_EQ(mesh->GetBounds(), Bounds()) << "asked not to recompute";
    mesh->RecalculateBounds();
    EXPECT_TRUE(changed());
    EXPECT_EQ(mesh->GetBounds(), Bounds(Vector3(1, 0, 0), Vector3(2, 0, 0)));
    // The three points lie on one line, so the triangle has no area, yet recalculating still
    // counts as an edit.
    mesh->RecalculateNormals();
    EXPECT_TRUE(changed());
    mesh->SetBounds(Bounds(Vector3::zero, Vector3::one));
    EXPECT_TRUE(changed());

    mesh->SetSubMeshCount(3);
    // Clearing removes the triangles along with the vertices and returns to one sub-mesh. With no
    // indices left to dangle, a single vertex can be set next, where a mesh still using index 2
    // would refuse it.
    mesh->Clear();
    EXPECT_TRUE(changed());
    EXPECT_EQ(mesh->VertexCount(), 0);
    EXPECT_EQ(mesh->SubMeshCount(), 1);
    EXPECT_TRUE(mesh->GetTriangles(0).empty());
    EXPECT_TRUE(mesh->GetColors().empty() && mesh->GetUV().empty() && mesh->GetNormals().empty());
    EXPECT_EQ(mesh->GetBounds(), Bounds());
    mesh->SetVertices({{5, 5, 5}});  // a cleared mesh takes any count
    EXPECT_EQ(mesh->VertexCount(), 1);
}

} // namespace
