/*
 * Checks that a material keeps colours, floats and textures by property name, and that a slot lets
 * one user edit a material without changing the asset others share. Values are set through a
 * material and read back, then compared again after cloning it or destroying something it refers
 * to. A slot starts out showing its shared material; asking it for an editable one makes a private
 * copy, which it then shows and owns. Materials and textures live in a common asset registry,
 * whose count the ownership test uses to see copies come and go.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/render/Material.h"

using engine::Color;
using engine::Material;
using engine::MaterialSlot;
using engine::Ref;
using engine::Texture;
using engine::Vector2;

namespace {

class MaterialTest : public testing::Test {
protected:
    // Tests create assets through raw pointers and do not free them one by one, so the registry is
    // emptied here to keep one test's assets out of the next.
    void TearDown() override { engine::Asset::FreeAll(); }
};

TEST_F(MaterialTest, NamedPropertiesReadBackAndUnsetOnesReadAsDefaults) {
    Material* material = Material::Create("Gradient");
    Texture* stripes = Texture::Create(2, 2);
    material->SetColor("_TopColor", Color::red);
    material->SetColor("_BottomColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
    // Setting a name again replaces its value instead of adding an entry, which is why only two
    // colour names are listed further down.
    material->SetColor("_TopColor", Color::blue);
    material->SetFloat("_Glossiness", 0.25f);
    material->SetMainTexture(stripes);
    material->SetMainTextureScale({1.0f, 40.0f});
    // "_MainTex" is the property behind the main-texture accessors, so this offset joins the
    // texture and scale set just above, and none of the three overwrites another.
    material->SetTextureOffset("_MainTex", {0.5f, 0.0f});
    // A scale alone is enough to create the texture property: it then exists with a null texture.
    material->SetTextureScale("_Detail", {3.0f, 3.0f});

    EXPECT_EQ(material->GetShader(), "Gradient");
    EXPECT_EQ(material->GetColor("_TopColor"), Color::blue);
    EXPECT_EQ(material->GetColor("_BottomColor"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(material->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(material->GetMainTexture(), stripes);
    EXPECT_EQ(material->GetTexture("_MainTex"), stripes);
    EXPECT_EQ(material->GetTextureScale("_MainTex"), Vector2(1.0f, 40.0f));
    EXPECT_EQ(material->GetMainTextureOffset(), Vector2(0.5f, 0.0f));
    EXPECT_TRUE(material->HasTexture("_Detail"));
    EXPECT_EQ(material->GetTexture("_Detail"), nullptr);
    EXPECT_EQ(material->GetTextureScale("_Detail"), Vector2(3.0f, 3.0f));

    // Reading a missing property gives a neutral value and adds nothing. The default scale is one,
    // not zero, since zero would collapse the texture coordinates to a single point.
    EXPECT_FALSE(material->HasColor("_Tint"));
    EXPECT_EQ(material->GetColor("_Tint"), Color());
    EXPECT_EQ(material->GetMainColor(), Color());
    EXPECT_FALSE(material->HasFloat("_Cutoff"));
    EXPECT_EQ(material->GetFloat("_Cutoff"), 0.0f);
    EXPECT_EQ(material->GetTexture("_BumpMap"), nullptr);
    EXPECT_EQ(material->GetTextureScale("_BumpMap"), Vector2::one);
    EXPECT_EQ(material->GetTextureOffset("_BumpMap"), Vector2::zero);
    EXPECT_FALSE(material->HasTexture("_BumpMap")) << "reading created the property";

    std::vector<std::string> names;
    // The colours are walked in name order, not in the order they were set: "_TopColor" was set
    // first but comes last.
    for (const auto& [name, color] : material->Colors()) names.push_back(name);
    EXPECT_THAT(names, testing::ElementsAre("_BottomColor", "_TopColor"));

    // The material does not keep its texture alive. Once the texture is destroyed the reference
    // reads as null, while the tiling stored beside it stays.
    engine::Object::Destroy(stripes);
    EXPECT_EQ(material->GetMainTexture(), nullptr);
    EXPECT_EQ(material->GetMainTextureScale(), Vector2(1.0f, 40.0f));
}

TEST_F(MaterialTest, CloneCopiesValuesButSharesTextures) {
    Material* original = Material::Create("Road");
    original->SetName("Asphalt");
    Texture* texture = Texture::Create(1, 1);
    original->SetMainTexture(texture);
    original->SetMainColor(Color::gray);
    original->SetFloat("_Wet", 1.0f);

    Material* clone = original->Clone();
    EXPECT_NE(clone, original);
    EXPECT_EQ(clone->GetName(), "Asphalt");
    EXPECT_EQ(clone->GetShader(), "Road");
    EXPECT_EQ(clone->GetMainTexture(), texture);
    EXPECT_EQ(clone->GetMainColor(), Color::gray);
    // Every change is made to the clone after copying, to show that no value is shared. Tiling
    // belongs to the material, so it differs even though both use one texture.
    clone->SetMainColor(Color::red);
    clone->SetFloat("_Wet", 0.0f);
    clone->SetMainTextureScale({2.0f, 2.0f});
    EXPECT_EQ(original->GetMainColor(), Color::gray);
    EXPECT_EQ(original->GetFloat("_Wet"), 1.0f);
    EXPECT_EQ(original->GetMainTextureScale(), Vector2::one);
}

TEST_F(MaterialTest, ASlotMakesItsOwnCopyOnFirstUseWhileTheSharedMaterialStaysOneAsset) {
    Material* road = Material::Create("Road");
    road->SetName("Road");
    road->SetMainTextureScale({1.0f, 1.0f});
    MaterialSlot first(road);
    MaterialSlot second(road);
    // Looking at the slot through these calls must not create the copy; only Get does.
    EXPECT_EQ(first.GetShared(), road);
    EXPECT_EQ(first.Current(), road);
    EXPECT_FALSE(first.HasOwnCopy());

    // Tiling one road's material leaves the other road and the asset as they were.
    Material* own = first.Get();
    // Stops here on null, because the pointer is dereferenced below.
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, road);
    EXPECT_EQ(own->GetName(), "Road (Instance)");
    own->SetMainTextureScale({6.0f, 120.0f});
    // Later calls return the same copy, otherwise the tiling just set would be lost.
    EXPECT_EQ(first.Get(), own);
    EXPECT_EQ(first.Current(), own);
    EXPECT_EQ(first.GetShared(), road);
    EXPECT_EQ(road->GetMainTextureScale(), Vector2::one);
    EXPECT_EQ(second.Current(), road);

    // Colouring the shared background reaches every slot that has no copy of its own.
    road->SetColor("_TopColor", Color::green);
    EXPECT_EQ(second.Current()->GetColor("_TopColor"), Color::green);
    // The copy was taken at the first Get, so later edits to the shared material do not reach it.
    EXPECT_FALSE(own->HasColor("_TopColor"));
}

TEST_F(MaterialTest, ASlotOwnsItsCopy) {
    Material* shared = Material::Create("Unlit");
    // Taken after the shared material exists, so the differences below count only what the slots
    // add.
    const std::size_t baseline = engine::Asset::Count();
    {
        MaterialSlot slot(shared);
        // A Ref reads as null once its asset is destroyed, which lets the test ask about the copy
        // after the slot has dropped it.
        Ref<Material> own = slot.Get();
        EXPECT_EQ(engine::Asset::Count(), baseline + 1);

        // Copying a slot that has its own copy duplicates that copy too, giving two in all. Moving
        // it hands the copy over, so the count does not change.
        MaterialSlot copied(slot);
        EXPECT_EQ(copied.GetShared(), shared);
        ASSERT_TRUE(copied.HasOwnCopy());
        EXPECT_NE(copied.Get(), own.Get()) << "two slots edit one material";
        EXPECT_EQ(engine::Asset::Count(), baseline + 2);

        MaterialSlot moved(std::move(copied));
        EXPECT_TRUE(moved.HasOwnCopy());
        EXPECT_EQ(engine::Asset::Count(), baseline + 2);

        // Replacing the shared material destroys the private copy made from the old one, and the
        // slot shows the new material directly.
        slot.SetShared(Material::Create("Other"));
        EXPECT_FALSE(own) << "the copy of the previous shared material outlived it";
        EXPECT_FALSE(slot.HasOwnCopy());
        EXPECT_EQ(slot.Current()->GetShader(), "Other");
    }
    EXPECT_EQ(engine::Asset::Count(), baseline + 1);  // the second shared material is an asset of its own
    EXPECT_TRUE(engine::Object::IsAlive(shared->Id()));

    MaterialSlot empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(empty.Current(), nullptr);
    // The copy is made before the shared material is destroyed, and the slot goes on returning it
    // even though its shared reference now reads as null.
    MaterialSlot orphan(shared);
    Material* kept = orphan.Get();
    engine::Object::Destroy(shared);
    EXPECT_EQ(orphan.GetShared(), nullptr);
    EXPECT_EQ(orphan.Get(), kept);
}

} // namespace
