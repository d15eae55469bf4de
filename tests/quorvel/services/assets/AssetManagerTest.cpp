/*
 * Checks an asset catalogue that looks assets up by string key in four separate tables: templates,
 * sprites, materials and textures. Each test writes two templates and a catalogue asset, loads the
 * catalogue through Resources and calls Initialize before looking anything up. Template entries
 * arrive through the asset's JSON, while the other three tables are filled in code. Lookups that
 * find nothing are expected to give null, and mistakes in the data show up as warnings in the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "quorvel/services/assets/AssetManager.h"
#include "scene/SceneTestSupport.h"

namespace asset_catalogue_tests {

using engine::Resources;
using Quorvel::Managers::AssetManager;
using testing::ElementsAre;

class AssetManagerTest : public scene_tests::TempAssets {
protected:
    // Registered in the constructor so that the type name in the asset file is known by the time a
    // test calls Load.
    AssetManagerTest() { engine::RegisterType<AssetManager>(); }

    // The fields text is spliced in unquoted, so it must be a complete JSON object; "{}" leaves
    // the tables empty. Both templates are written whether or not the fields refer to them.
    AssetManager& Load(const std::string& fields) {
        Write("UI/CurrencyUI.template", R"({"object": {"name": "CurrencyUI"}})");
        Write("UI/Coin.template", R"({"object": {"name": "CoinTemplate"}})");
        Write("Managers/Assets.asset", R"({"type": "Quorvel.Managers.AssetManager", "fields": )" + fields + "}");
        return *Resources::Load<AssetManager>("Managers/Assets.asset");
    }
};

TEST_F(AssetManagerTest, KeysResolveExactlyWithinTheirOwnTable) {
    AssetManager& catalogue = Load(R"({"templateData": [{"key": "CurrencyUI", "value": {"asset": "UI/CurrencyUI.template"}},
                                                        {"key": "Coin", "value": {"asset": "UI/Coin.template"}}]})");
    engine::Texture* texture = engine::Texture::Create(4, 4);
    engine::Sprite* coin = engine::Sprite::Create(texture);
    engine::Material* material = engine::Asset::Create<engine::Material>();
    // Filled before Initialize, because entries added after the first pass are not found. "Coin"
    // is a template key as well, so a lookup that mixed the tables would return the wrong kind of
    // asset.
    catalogue.spriteData = {{"Coin", coin}};
    catalogue.materialData = {{"Road", material}};
    catalogue.textureData = {{"Noise", texture}};
    catalogue.Initialize();

    ASSERT_NE(catalogue.GetTemplate("CurrencyUI"), nullptr);
    EXPECT_EQ(catalogue.GetTemplate("CurrencyUI"), Resources::LoadTemplate("UI/CurrencyUI.template"));
    // Key and object name differ here, which shows that the key decides and not the name of the
    // template.
    EXPECT_EQ(catalogue.GetTemplate("Coin")->GetName(), "CoinTemplate");
    EXPECT_EQ(catalogue.GetSprite("Coin"), coin) << "the same key resolves independently in each table";
    EXPECT_EQ(catalogue.GetMaterial("Road"), material);
    EXPECT_EQ(catalogue.GetTexture2D("Noise"), texture);

    EXPECT_EQ(catalogue.GetTemplate("currencyui"), nullptr) << "keys are case-sensitive";
    EXPECT_EQ(catalogue.GetTemplate("Road"), nullptr) << "a key of another table is not found";
    EXPECT_EQ(catalogue.GetSprite("Missing"), nullptr);
    EXPECT_EQ(catalogue.GetMaterial(""), nullptr);

    // The table itself is left alone, so the null comes from the lookup noticing that its material
    // is gone.
    engine::Object::DestroyImmediate(material);
    EXPECT_EQ(catalogue.GetMaterial("Road"), nullptr) << "a destroyed asset reads as none";
}

TEST_F(AssetManagerTest, EmptyTablesFindNothing) {
    AssetManager& catalogue = Load("{}");
    catalogue.Initialize();
    EXPECT_EQ(catalogue.GetSprite("CurrencyUI"), nullptr);
    EXPECT_EQ(catalogue.GetTemplate("CurrencyUI"), nullptr);
    EXPECT_EQ(catalogue.GetMaterial("CurrencyUI"), nullptr);
    EXPECT_EQ(catalogue.GetTexture2D("CurrencyUI"), nullptr);
}

TEST_F(AssetManagerTest, ARepeatedKeyKeepsTheFirstEntryWithAWarning) {
    AssetManager& catalogue = Load(R"({"templateData": [{"key": "CurrencyUI", "value": {"asset": "UI/CurrencyUI.template"}},
                                                        {"key": "CurrencyUI", "value": {"asset": "UI/Coin.template"}}]})");
    engine::LogCapture log;
    catalogue.Initialize();
    EXPECT_EQ(catalogue.GetTemplate("CurrencyUI")->GetName(), "CurrencyUI");
    EXPECT_THAT(log.Texts(engine::LogLevel::Warning),
                ElementsAre("AssetManager Managers/Assets.asset: templateData[1] repeats the key \"CurrencyUI\"; the "
                            "first entry with that key is kept"));
}

TEST_F(AssetManagerTest, ASecondInitializeDoesNothing) {
    AssetManager& catalogue = Load(R"({"templateData": [{"key": "CurrencyUI", "value": {"asset": "UI/CurrencyUI.template"}}]})");
    catalogue.Initialize();
    // Added after the first pass, so it stays unknown. A second pass that did read the table would
    // also meet "CurrencyUI" again and warn, which is why the log is captured from here on.
    catalogue.templateData.push_back({"Coin", Resources::LoadTemplate("UI/Coin.template")});
    engine::LogCapture log;
    catalogue.Initialize();
    EXPECT_EQ(catalogue.GetTemplate("Coin"), nullptr);
    EXPECT_NE(catalogue.GetTemplate("CurrencyUI"), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "no repeated-key warnings from a second pass";
}

} // namespace asset_catalogue_tests
