// The procedural shapes: their size, their faces' winding and normals, and the objects made of them.

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/runtime/App.h"

using namespace engine;

namespace {

// Checks the meshes that Primitives builds, and the objects made from them. Each shape is paired
// with its expected size and run through the same two tests: one compares the mesh's bounds, the
// other walks its triangles and works out each face's direction from the corners. A separate test
// covers ownership: objects of one shape use a single mesh and material belonging to the app, and
// the mesh is built anew after the assets are freed.
struct Shape {
    PrimitiveType type;
    Vector3 size;
};

// Sizes at scale one. A new shape needs a row here to be tested. The plane is flat, so its height
// is zero.
const Shape kShapes[] = {
    {PrimitiveType::Box, {1, 1, 1}},      {PrimitiveType::Sphere, {1, 1, 1}},
    {PrimitiveType::Cylinder, {1, 2, 1}}, {PrimitiveType::Capsule, {1, 2, 1}},
    {PrimitiveType::Plane, {10, 0, 10}},  {PrimitiveType::Cone, {1, 1, 1}},
};

// GoogleTest builds a new fixture for each test and shape, so the app is there before a mesh is
// made and no mesh carries over.
class PrimitivesTest : public testing::TestWithParam<Shape> {
protected:
    App app;
};

TEST_P(PrimitivesTest, IsCentredAndOfTheDocumentedSize) {
    Mesh* mesh = Primitives::Create(GetParam().type);
    const Bounds& bounds = mesh->GetBounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(bounds.center[axis], 0.0f, 1e-5f) << Primitives::Name(GetParam().type) << " axis " << axis;
        // Faceted round shapes touch their diameter at the facet corners.
        EXPECT_NEAR(bounds.Size()[axis], GetParam().size[axis], 1e-5f) << Primitives::Name(GetParam().type);
    }
}

TEST_P(PrimitivesTest, EveryTriangleIsClockwiseSeenFromOutsideAndCarriesItsFaceNormal) {
    Mesh* mesh = Primitives::Create(GetParam().type);
    const auto& vertices = mesh->GetVertices();
    const auto& normals = mesh->GetNormals();
    const auto& indices = mesh->GetTriangles(0);
    ASSERT_FALSE(indices.empty());
    ASSERT_EQ(normals.size(), vertices.size());
    ASSERT_EQ(mesh->GetUV().size(), vertices.size());
    // Three indices make one triangle, so t / 3 in the messages is the triangle's number.
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const Vector3 a = vertices[indices[t]], b = vertices[indices[t + 1]], c = vertices[indices[t + 2]];
        // For clockwise corners this product points towards the viewer. Seen from above, (0,0,0),
        // (0,0,1), (1,0,0) run clockwise, and the product is (0, 1, 0), straight up.
        const Vector3 face = Vector3::Cross(b - a, c - a).Normalized();
        // A triangle with any area gives a normal of length one, so 0.5 only leaves room for
        // rounding.
        ASSERT_GT(face.SqrMagnitude(), 0.5f) << "degenerate triangle " << t / 3;
        // Every shape but the plane is convex around the origin: its faces look away from it.
        const Vector3 centroid = (a + b + c) / 3.0f;
        // The plane passes through the origin, so its centroids give a dot product of zero and
        // tell nothing; its faces are held to point up instead.
        if (GetParam().type == PrimitiveType::Plane)
            EXPECT_GT(face.y, 0.99f);
        else
            EXPECT_GT(Vector3::Dot(face, centroid), 0.0f) << Primitives::Name(GetParam().type) << " triangle " << t / 3;
        // All three corner normals must lie within about 2.6 degrees of the face. Where faces meet
        // at an angle they therefore cannot share vertices, and each needs its own copies.
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(Vector3::Dot(normals[indices[t + k]], face), 0.999f) << "flat normal of triangle " << t / 3;
    }
}

// The shape's name becomes the end of the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitivesTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return Primitives::Name(info.param.type); });

TEST(PrimitiveObjectTest, ObjectsShareTheAppsMeshAndDrawWithTheWhiteLitMaterial) {
    App app;
    SceneObject* a = Primitives::CreateObject(PrimitiveType::Cone);
    SceneObject* b = Primitives::CreateObject(PrimitiveType::Cone, "Tree top");
    EXPECT_EQ(a->GetName(), "Cone");
    EXPECT_EQ(b->GetName(), "Tree top");
    // Pointers are compared, not contents: a second mesh of equal shape would fail.
    EXPECT_EQ(a->GetComponent<MeshFilter>()->GetMesh(), b->GetComponent<MeshFilter>()->GetMesh());
    EXPECT_EQ(a->GetComponent<MeshFilter>()->GetMesh(), Primitives::Shared(PrimitiveType::Cone));
    Material* material = a->GetComponent<MeshRenderer>()->GetSharedMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), "Lit");
    EXPECT_EQ(material, b->GetComponent<MeshRenderer>()->GetSharedMaterial());

    // A shared mesh freed with the assets is made again rather than read after it is gone.
    Asset::FreeAll();
    // Checked by its contents and not against the old pointer, since new memory may well get the
    // same address.
    Mesh* again = Primitives::Shared(PrimitiveType::Cone);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->VertexCount(), 0);
}

} // namespace
