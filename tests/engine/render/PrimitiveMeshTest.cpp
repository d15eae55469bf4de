// Primitive shapes named in authored files: the object shows the shared mesh once it wakes, and a
// later change of shape shows at once.

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/runtime/App.h"
#include "engine/scene/Json.h"
#include "engine/scene/Serializer.h"

using namespace engine;

namespace {

TEST(PrimitiveMeshTest, AnAuthoredShapeShowsTheSharedMeshAndFollowsAChangeOfShape) {
    App app;
    BuiltObjects built = BuildScene(
        ParseJson(R"({"objects": [{"name": "Stone", "components": [
                     {"type": "Engine.PrimitiveMesh", "fields": {"shape": "Cylinder"}}]}]})",
                  "stone.scene"),
        app.GetWorld().GetActiveScene(), "stone.scene");
    ASSERT_EQ(built.roots.size(), 1u);
    SceneObject& stone = *built.roots[0];
    const MeshFilter* filter = stone.GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr) << "the shape brings its mesh filter";
    stone.Release();
    EXPECT_EQ(filter->GetMesh(), Primitives::Shared(PrimitiveType::Cylinder));
    stone.GetComponent<PrimitiveMesh>()->SetShape(PrimitiveType::Cone);
    EXPECT_EQ(filter->GetMesh(), Primitives::Shared(PrimitiveType::Cone));
    app.Shutdown();
}

} // namespace
