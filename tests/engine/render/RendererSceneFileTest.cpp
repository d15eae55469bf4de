// Render components authored in a scene file: every setting read from its field, and the loaded
// components taking part in drawing once the scene is released.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShadowDisc.h"
#include "engine/render/Texture.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Json.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"

using namespace engine;

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [
    {"type": "Engine.Camera", "fields": {"fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 250,
      "clearFlags": "Background", "backgroundColor": [0.1, 0.2, 0.3, 1], "depth": 2,
      "rect": {"x": 0, "y": 0.5, "width": 1, "height": 0.5}, "depthTextureMode": "Depth"}}]},
  {"name": "Sun", "components": [{"type": "Engine.Light", "fields": {"color": [1, 0.9, 0.8, 1], "intensity": 0.7}}]},
  {"name": "Item", "components": [
    {"type": "Engine.MeshFilter"}, {"type": "Engine.MeshRenderer"},
    {"type": "Engine.ShadowDisc", "fields": {"radius": 0.8, "opacity": 0.3, "groundHeight": 1.5, "fadeHeight": 2}},
    {"type": "Engine.ParticleSystem", "fields": {"looping": false, "duration": 2, "bursts": [{"time": 0.5, "count": 12}],
      "startColor": [1, 0, 0, 1], "coneAngle": 90}}]}
]})";

TEST(RendererSceneFileTest, AuthoredSettingsAreReadAndTheComponentsJoinTheRenderer) {
    App app;
    Scene& scene = app.GetWorld().GetActiveScene();
    BuiltObjects built = BuildScene(ParseJson(kScene, "render.scene"), scene, "render.scene");
    for (SceneObject* root : built.roots) root->Release();

    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetSceneObject().GetName(), "Main Camera");
    EXPECT_EQ(camera->fieldOfView, 40.0f);
    EXPECT_EQ(camera->nearClipPlane, 0.5f);
    EXPECT_EQ(camera->farClipPlane, 250.0f);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::Background);
    EXPECT_EQ(camera->backgroundColor, Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(camera->depth, 2.0f);
    EXPECT_EQ(camera->rect, Rect(0, 0.5f, 1, 0.5f));
    EXPECT_EQ(camera->depthTextureMode, DepthTextureMode::Depth);

    RenderSystem& system = RenderSystem::Current();
    ASSERT_EQ(system.Lights().size(), 1u);
    EXPECT_EQ(system.Lights()[0]->intensity, 0.7f);
    ASSERT_EQ(system.ShadowDiscs().size(), 1u);
    EXPECT_EQ(system.ShadowDiscs()[0]->groundHeight, 1.5f);
    EXPECT_EQ(system.Renderers().size(), 1u);
    ASSERT_EQ(system.ParticleSystems().size(), 1u);
    const ParticleSystem& effect = *system.ParticleSystems()[0];
    EXPECT_FALSE(effect.looping);
    ASSERT_EQ(effect.bursts.size(), 1u);
    EXPECT_EQ(effect.bursts[0].count, 12);
    EXPECT_EQ(effect.startColor, Color::red);

    // Saved and read again, the settings come back the same.
    const std::string saved = SaveScene(scene);
    app.GetWorld().DestroyScene(scene);
    Scene& again = app.GetWorld().CreateScene("Again");
    for (SceneObject* root : BuildScene(ParseJson(saved, "saved.scene"), again, "saved.scene").roots) root->Release();
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Main()->rect, Rect(0, 0.5f, 1, 0.5f));
    EXPECT_EQ(RenderSystem::Current().ParticleSystems()[0]->bursts[0].time, 0.5f);
}

TEST(RendererSceneFileTest, PngFilesLoadAsTexturesAndABrokenOneNamesItsPath) {
    App app;
    const std::string previous = AssetRoot();
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "render-png-assets";
    std::filesystem::create_directories(root / "textures");
    SetAssetRoot(root.string());

    Image image;
    image.width = 2;
    image.height = 2;
    image.pixels = {Color32(255, 0, 0), Color32(0, 255, 0), Color32(0, 0, 255), Color32(255, 255, 255)};
    WritePNG((root / "textures" / "tiles.png").string(), image);
    std::ofstream((root / "textures" / "broken.png").string()) << "not an image";

    Texture* texture = Resources::Load<Texture>("textures/tiles.png");
    EXPECT_EQ(texture->GetName(), "tiles");
    ASSERT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->GetPixel32(0, 0), Color32(255, 0, 0)) << "rows from the bottom, as written";
    EXPECT_EQ(texture->GetPixel32(1, 1), Color32(255, 255, 255));
    EXPECT_EQ(Resources::Load<Texture>("textures/tiles.png"), texture) << "loaded once";
    try {
        Resources::Load<Texture>("textures/broken.png");
        ADD_FAILURE() << "a broken file loaded";
    } catch (const LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("textures/broken.png"), std::string::npos) << error.what();
    }
    SetAssetRoot(previous);
}

} // namespace
