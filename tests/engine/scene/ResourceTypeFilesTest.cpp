// Materials, sprites, textures' settings and meshes as authored .asset files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"

namespace scene_tests {
namespace {

class ResourceTypeFiles : public TempAssets {};

// Loads a material that refers to a texture by path, checks each kind of property, then saves it
// and loads the copy.
TEST_F(ResourceTypeFiles, MaterialWithColoursFloatsAndTiledTexturesRoundTrips) {
    Write("Textures/Stripes.asset", R"({"type": "Engine.Texture", "fields": {"filterMode": "Point", "wrapU": "Clamp"}})");
    Write("Materials/Road.asset", R"({"type": "Engine.Material", "fields": {
        "shader": "Lit",
        "colors": {"_TopColor": "#FF8000", "_BottomColor": [0, 0, 1, 1]},
        "floats": {"_Glossiness": 0.25},
        "textures": {"_MainTex": {"texture": {"asset": "Textures/Stripes.asset"}, "scale": [1, 12]}}}})");
    Material* road = Resources::Load<Material>("Materials/Road.asset");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetShader(), "Lit");
    // "#FF8000" has no alpha digits, so alpha becomes 1; green is 0x80 = 128, hence 128 / 255.
    EXPECT_EQ(road->GetColor("_TopColor"), Color(1, 128.0f / 255.0f, 0, 1));
    EXPECT_FLOAT_EQ(road->GetFloat("_Glossiness"), 0.25f);
    const Texture* stripes = Resources::Load<Texture>("Textures/Stripes.asset");
    EXPECT_EQ(stripes->GetFilterMode(), FilterMode::Point);
    EXPECT_EQ(stripes->GetWrapModeU(), TextureWrapMode::Clamp);
    // The texture reached through the material is the same instance that a direct load of its path
    // returns.
    EXPECT_EQ(road->Textures().at("_MainTex").texture.Get(), stripes);
    EXPECT_EQ(road->Textures().at("_MainTex").scale, Vector2(1, 12));

    // Comparing the saved texts covers everything SaveAsset writes, without listing the properties
    // again.
    Write("Materials/Copy.asset", SaveAsset(*road));
    const Material* copy = Resources::Load<Material>("Materials/Copy.asset");
    EXPECT_EQ(SaveAsset(*copy), SaveAsset(*road));
}

TEST_F(ResourceTypeFiles, LoadedSpritesAndMeshesPassTheChecksOfCode) {
    Write("Textures/Icon.asset", R"({"type": "Engine.Texture"})");
    Write("Sprites/Bad.asset", R"({"type": "Engine.Sprite", "fields": {
        "texture": {"asset": "Textures/Icon.asset"}, "rect": {"x": 0, "y": 0, "width": 4, "height": 4}}})");
    // A try block instead of EXPECT_THROW, because the message has to name both the file and the
    // reason. ADD_FAILURE records the missing exception without throwing, so it does not end up in
    // the handler below.
    try {
        Resources::Load<Sprite>("Sprites/Bad.asset");
        ADD_FAILURE() << "a rect outside its texture must not load";
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("Sprites/Bad.asset"));
        EXPECT_THAT(error.what(), testing::HasSubstr("lies outside texture"));
    }

    Write("Meshes/Quad.asset", R"({"type": "Engine.Mesh", "fields": {
        "vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1], [0, 0, 1]],
        "subMeshes": [[0, 2, 1, 0, 3, 2], []]}})");
    const Mesh* quad = Resources::Load<Mesh>("Meshes/Quad.asset");
    // The empty second list still counts as a submesh, so positions in subMeshes stay the submesh
    // numbers.
    EXPECT_EQ(quad->SubMeshCount(), 2);
    EXPECT_EQ(quad->GetBounds().Max(), Vector3(1, 0, 1));

    // Three vertices allow the indices 0 to 2, so 7 must be refused and named in the message.
    Write("Meshes/Broken.asset", R"({"type": "Engine.Mesh", "fields": {
        "vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1]], "subMeshes": [[0, 1, 7]]}})");
    try {
        Resources::Load<Mesh>("Meshes/Broken.asset");
        ADD_FAILURE() << "an index past the vertices must not load";
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("Meshes/Broken.asset"));
        EXPECT_THAT(error.what(), testing::HasSubstr("index 7"));
    }
}

} // namespace
} // namespace scene_tests
