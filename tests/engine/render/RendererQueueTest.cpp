// What a camera draws, worked out without GL: culling, ordering, batching, materials per sub-mesh,
// own material copies, and the errors for bad materials.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/ShadowDisc.h"
#include "engine/runtime/App.h"

using namespace engine;

namespace {

class RendererQueueTest : public testing::Test {
protected:
    RendererQueueTest() {
        app.SetScreen(540, 960);
        SceneObject* object = SceneObject::Create("Camera");
        object->GetTransform().SetPosition({0, 0, -10});
        camera = object->AddComponent<Camera>();
    }

    MeshRenderer* Renderer(PrimitiveType type, Material* material, const Vector3& position) {
        SceneObject* object = Primitives::CreateObject(type);
        object->GetTransform().SetPosition(position);
        MeshRenderer* renderer = object->GetComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    const RenderQueue& Build() {
        queue.Build(*camera, RenderSystem::Current());
        return queue;
    }

    std::uint32_t InstancesIn(int queueNumber) {
        std::uint32_t count = 0;
        for (const DrawBatch& batch : queue.Batches())
            if (batch.queue == queueNumber) count += batch.instanceCount;
        return count;
    }

    App app;
    Camera* camera = nullptr;
    RenderQueue queue;
};

TEST_F(RendererQueueTest, RenderersSharingShaderMaterialAndMeshBecomeOneBatchEach) {
    std::vector<Material*> materials;
    for (int i = 0; i < 8; ++i) materials.push_back(Material::Create(i % 2 ? "Lit" : "Unlit"));
    for (int i = 0; i < 400; ++i)
        Renderer(i % 3 ? PrimitiveType::Box : PrimitiveType::Sphere, materials[i % 8],
                 {static_cast<float>(i % 20) * 0.3f - 3.0f, static_cast<float>(i / 20) * 0.3f - 3.0f, 5.0f});
    Build();
    // 8 materials x 2 meshes, each drawn once with all its instances.
    EXPECT_EQ(queue.Batches().size(), 16u);
    EXPECT_EQ(queue.Instances().size(), 400u);
    for (std::size_t i = 1; i < queue.Batches().size(); ++i) {
        const DrawBatch& a = queue.Batches()[i - 1];
        const DrawBatch& b = queue.Batches()[i];
        EXPECT_EQ(a.firstInstance + a.instanceCount, b.firstInstance) << "instances lie batch after batch";
        EXPECT_FALSE(a.material == b.material && a.mesh == b.mesh) << "neighbours that could be one batch";
    }
}

TEST_F(RendererQueueTest, WhatTheCameraCannotSeeIsLeftOut) {
    Material* material = Material::Create("Lit");
    Renderer(PrimitiveType::Box, material, {0, 0, 0});         // in front
    Renderer(PrimitiveType::Box, material, {0, 0, -20});       // behind the camera
    Renderer(PrimitiveType::Box, material, {50, 0, 0});        // far off to the side
    Renderer(PrimitiveType::Box, material, {0, 0, 2000});      // beyond the far plane
    MeshRenderer* onOtherLayer = Renderer(PrimitiveType::Box, material, {1, 0, 0});
    onOtherLayer->GetSceneObject().SetLayer(5);
    camera->cullingMask = LayerMask::Of({0});
    Build();
    EXPECT_EQ(queue.Instances().size(), 1u);
    EXPECT_EQ(queue.Culled(), 3);
}

TEST_F(RendererQueueTest, EachSubMeshDrawsWithItsOwnMaterialAndOnlyWhenItHasOne) {
    Mesh* mesh = Mesh::Create();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    mesh->SetSubMeshCount(3);
    mesh->SetTriangles({0, 1, 2}, 0);
    mesh->SetTriangles({0, 2, 3}, 1);
    mesh->SetTriangles({0, 1, 3}, 2);
    SceneObject* object = SceneObject::Create("Road");
    object->AddComponent<MeshFilter>()->SetMesh(mesh);
    MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
    Material* top = Material::Create("Lit");
    Material* side = Material::Create("Unlit");
    renderer->SetSharedMaterials({top, side});
    Build();
    ASSERT_EQ(queue.Batches().size(), 2u);
    for (const DrawBatch& batch : queue.Batches()) {
        EXPECT_EQ(batch.material, batch.subMesh == 0 ? top : side);
        EXPECT_LT(batch.subMesh, 2);
    }
}

TEST_F(RendererQueueTest, AnOwnMaterialCopyDrawsApartAndLeavesTheSharedOneAlone) {
    Material* shared = Material::Create("Lit");
    shared->SetName("Road");
    shared->SetMainColor(Color::gray);
    MeshRenderer* tinted = Renderer(PrimitiveType::Box, shared, {0, 0, 0});
    MeshRenderer* plain = Renderer(PrimitiveType::Box, shared, {1, 0, 0});

    Material* own = tinted->GetMaterial();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->GetName(), "Road (Instance)");
    own->SetMainColor(Color::red);
    own->SetMainTextureScale({1.0f, 40.0f});
    EXPECT_EQ(tinted->GetMaterial(), own) << "made once";
    EXPECT_EQ(shared->GetMainColor(), Color::gray);
    EXPECT_EQ(plain->DrawnMaterial(0), shared);
    EXPECT_EQ(tinted->DrawnMaterial(0), own);
    EXPECT_EQ(tinted->GetSharedMaterial(), shared);
    Build();
    EXPECT_EQ(queue.Batches().size(), 2u);

    // A clone of the renderer keeps the tint in a copy of its own.
    SceneObject* clone = app.GetWorld().Clone(tinted->GetSceneObject());
    Material* cloned = clone->GetComponent<MeshRenderer>()->DrawnMaterial(0);
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, own);
    EXPECT_EQ(cloned->GetMainColor(), Color::red);

    // Drawing with another shared material drops the own copy.
    const ObjectId ownId = own->Id();
    Material* other = Material::Create("Lit");
    tinted->SetSharedMaterial(other);
    EXPECT_EQ(tinted->DrawnMaterial(0), other);
    EXPECT_FALSE(Object::IsAlive(ownId));
}

TEST_F(RendererQueueTest, AMirroringTransformDrawsInABatchOfItsOwn) {
    Material* material = Material::Create("Lit");
    Renderer(PrimitiveType::Box, material, {0, 0, 0});
    MeshRenderer* mirrored = Renderer(PrimitiveType::Box, material, {1, 0, 0});
    mirrored->GetTransform().SetLocalScale({-1, 1, 1});
    Build();
    ASSERT_EQ(queue.Batches().size(), 2u);
    EXPECT_NE(queue.Batches()[0].mirrored, queue.Batches()[1].mirrored);
}

TEST_F(RendererQueueTest, QueuesDrawInOrderAndTransparentOnesBackToFront) {
    Material* glass = Material::Create("UnlitTransparent");
    Material* solid = Material::Create("Lit");
    Renderer(PrimitiveType::Sphere, glass, {0, 0, 2});
    Renderer(PrimitiveType::Sphere, glass, {0, 0, 8});
    Renderer(PrimitiveType::Box, solid, {0, 0, 5});
    SceneObject* floating = SceneObject::Create("Floating");
    floating->AddComponent<ShadowDisc>();
    Build();
    ASSERT_EQ(queue.Batches().size(), 3u);
    EXPECT_EQ(queue.Batches()[0].queue, RenderQueues::kGeometry);
    EXPECT_EQ(queue.Batches()[1].queue, RenderQueues::kShadows);
    const DrawBatch& glassBatch = queue.Batches()[2];
    EXPECT_EQ(glassBatch.queue, RenderQueues::kTransparent);
    // Instances of one draw are drawn in order, so the two glasses share it, the farther first.
    ASSERT_EQ(glassBatch.instanceCount, 2u);
    EXPECT_EQ(queue.Instances()[glassBatch.firstInstance].model[14], 8.0f);
    EXPECT_EQ(queue.Instances()[glassBatch.firstInstance + 1].model[14], 2.0f);
}

TEST_F(RendererQueueTest, AMaterialWithAnUnknownShaderIsReportedOnceAndDrawnAsMissing) {
    LogCapture log;
    Material* material = Material::Create("Toon/Outline");
    material->SetName("Hero");
    Renderer(PrimitiveType::Box, material, {0, 0, 0});
    Build();
    Build();
    ASSERT_EQ(queue.Batches().size(), 1u);
    EXPECT_EQ(queue.Batches()[0].shader, ShaderLibrary::Find("Hidden/Missing"));
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Hero'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'Toon/Outline'"), std::string::npos) << errors[0];
}

TEST_F(RendererQueueTest, RenderersWithoutAMeshOrMaterialDrawNothing) {
    SceneObject::Create("Bare")->AddComponent<MeshRenderer>();
    SceneObject* unlit = Primitives::CreateObject(PrimitiveType::Box);
    unlit->GetComponent<MeshRenderer>()->SetSharedMaterials({});
    SceneObject* gone = Primitives::CreateObject(PrimitiveType::Box);
    Material* doomed = Material::Create("Lit");
    gone->GetComponent<MeshRenderer>()->SetSharedMaterial(doomed);
    Object::Destroy(doomed);
    Build();
    EXPECT_TRUE(queue.Batches().empty());
}

TEST_F(RendererQueueTest, ParticlesAreQuadsFacingTheCamera) {
    SceneObject* object = SceneObject::Create("Sparks");
    ParticleSystem* effect = object->AddComponent<ParticleSystem>();
    effect->playOnAwake = false;
    effect->startSpeed = 0.0f;
    effect->startSize = 0.5f;
    effect->Emit(3);
    camera->GetTransform().SetEulerAngles({0, 10, 0});
    Build();
    ASSERT_EQ(queue.Batches().size(), 1u);
    EXPECT_EQ(queue.Batches()[0].instanceCount, 3u);
    const InstanceData& quad = queue.Instances()[0];
    const Vector3 right(quad.model[0], quad.model[1], quad.model[2]);
    const Vector3 facing(quad.model[8], quad.model[9], quad.model[10]);
    EXPECT_NEAR(right.Magnitude(), 0.5f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(facing, camera->GetTransform().Forward()), 1.0f, 1e-5f);
}

TEST_F(RendererQueueTest, ShadowDiscsLieOnTheGroundAndFadeWithHeight) {
    SceneObject* object = SceneObject::Create("Jumper");
    ShadowDisc* disc = object->AddComponent<ShadowDisc>();
    disc->radius = 0.5f;
    disc->opacity = 0.4f;
    disc->groundHeight = 1.0f;
    disc->fadeHeight = 4.0f;
    struct Case {
        float y;
        float opacity;
    };
    for (const Case c : {Case{1.0f, 0.4f}, Case{3.0f, 0.2f}, Case{5.0f, 0.0f}, Case{9.0f, 0.0f}, Case{0.8f, 0.4f},
                         Case{0.4f, 0.0f}}) {
        object->GetTransform().SetPosition({2, c.y, 3});
        EXPECT_NEAR(disc->CurrentOpacity(), c.opacity, 1e-5f) << "at height " << c.y;
    }
    object->GetTransform().SetPosition({2, 3, 3});
    Build();
    ASSERT_EQ(queue.Instances().size(), 1u);
    const InstanceData& quad = queue.Instances()[0];
    EXPECT_NEAR(quad.model[12], 2.0f, 1e-5f);
    EXPECT_NEAR(quad.model[13], 1.01f, 1e-5f);
    EXPECT_NEAR(quad.color.a, 0.2f, 1e-5f);
}

} // namespace
