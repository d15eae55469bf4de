/*
 * Checks the shipped scale and item templates in two ways. The first two tests need no running
 * game: they load the templates under a bare App and read or write their fields directly. The last
 * one uses the ScaleTest fixture, which boots the game and places a clone of the scale, then lets
 * physics drop items on it. It takes the items parented to each pan as the truth and holds the
 * pans' totals and lists and the scale's balance against them.
 */
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ScaleFixture.h"
#include "engine/core/FieldPath.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"

namespace {

using engine::SceneObject;
using engine::Vector3;
using scale_test::ScaleTest;

TEST(ScalePercentage, AWriteOutside0To100IsRefusedAndTheGainStaysAsItWas) {
    engine::App app;
    RegisterGameplayTypes();
    SceneObject& scale = *engine::Resources::LoadTemplate("templates/scale/Scale.template");
    engine::FieldBinding percentage(scale, "", ScaleController::StaticType(), "percentage");
    EXPECT_EQ(percentage.Get<float>(), 10.0f);
    // A value on either side of the range, and NaN, which compares false with both bounds and
    // would pass a check that only asks whether it is too small or too large.
    for (float refused : {150.0f, -1.0f, std::nanf("")}) {
        try {
            percentage.Set(refused);
            ADD_FAILURE() << refused << " was taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("is outside 0 to 100"));
        }
        // The refusal must come before the store: a write that threw after assigning would show
        // here.
        EXPECT_EQ(percentage.Get<float>(), 10.0f);
    }
    // The upper bound itself is allowed. It is read back through the component to show that the
    // binding writes the object's own field.
    percentage.Set(100.0f);
    EXPECT_EQ(scale.GetComponent<ScaleController>()->percentage, 100.0f);
}

TEST(ItemKinds, EachIsAThrowableBodyWithItsMassAndAShapeSizeAndShadeOfItsOwn) {
    engine::App app;
    RegisterGameplayTypes();
    struct Kind {
        std::string name;
        float mass;
        engine::PrimitiveType shape;
    };
    // Listed from light to heavy, because the loop compares each kind with the one before it.
    const Kind kinds[] = {{"Small", 1, engine::PrimitiveType::Box},
                          {"Medium", 2, engine::PrimitiveType::Sphere},
                          {"Large", 3, engine::PrimitiveType::Cylinder}};
    // Starting values that the first kind passes: any positive size beats 0, and as the weights
    // below add up to 1, channels of up to 1 give a lightness of at most 1, under 2.
    float lastSize = 0, lastLightness = 2;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const SceneObject& item = *engine::Resources::LoadTemplate("templates/items/" + kind.name + ".template");
        EXPECT_EQ(item.GetTag(), "Throwable");
        ASSERT_NE(item.GetComponent<engine::Rigidbody>(), nullptr);
        ASSERT_NE(item.GetComponent<engine::Collider>(), nullptr);
        const CollectableItem* collectable = item.GetComponent<CollectableItem>();
        ASSERT_NE(collectable, nullptr);
        ASSERT_TRUE(collectable->collectableData);
        // Compares pointers, so the template must refer to the loaded asset itself and not to an
        // equal copy.
        EXPECT_EQ(collectable->collectableData.Get(), engine::Resources::Load<CollectableData>("data/items/" + kind.name + ".asset"));
        EXPECT_EQ(collectable->collectableData->mass, kind.mass);
        EXPECT_EQ(item.GetComponent<engine::PrimitiveMesh>()->GetShape(), kind.shape);
        const Vector3 scale = item.GetTransform().GetLocalScale();
        EXPECT_GT(scale.x, lastSize) << "heavier kinds are larger";
        lastSize = scale.x;
        const engine::Color color = item.GetComponent<engine::MeshRenderer>()->GetSharedMaterial()->GetMainColor();
        const float lightness = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
        EXPECT_LT(lightness, lastLightness) << "heavier kinds are darker";
        lastLightness = lightness;
    }
    app.Shutdown();
}

TEST_F(ScaleTest, ItemsDroppedOnTheScaleWeighOnlyWhereTheyLand) {
    // Solid ground under the scale, and items let fall from above each pan and beside the scale.
    SceneObject* ground = SceneObject::Create("Ground");
    // The box is 1 high and centred at -0.5, so its top is at y = 0. It reaches 10 units each way
    // from the site, enough to catch the item dropped 3 units to the side.
    ground->GetTransform().SetPosition(kSite + Vector3(0, -0.5f, 0));
    ground->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    // Each item starts above where its pan is at that moment (-1: beside the scale).
    struct Drop {
        std::string kind;
        int pan;
        Vector3 offset;
    };
    const Drop drops[] = {{"Large", 0, {0.2f, 1.5f, 0.2f}},     {"Small", 1, {-0.2f, 1.5f, 0.1f}},
                          {"Medium", 1, {0.15f, 2.0f, 0}},   {"Small", 0, {-0.25f, 2.0f, -0.25f}},
                          {"Large", -1, {0, 3.0f, 3.0f}}};
    std::vector<CollectableItem*> items;
    for (const Drop& drop : drops) {
        const Vector3 at = (drop.pan < 0 ? kSite : Pan(drop.pan).GetTransform().GetPosition()) + drop.offset;
        items.push_back(Clone("templates/items/" + drop.kind + ".template", at)->GetComponent<CollectableItem>());
        // Lets the scale react before the next pass reads where the pan has moved to.
        game.RunSeconds(0.3);
    }
    game.RunSeconds(4.0);

    // Items may bounce off a pan that tilts under them; whatever lies in a pan is what it weighs.
    float landed[2] = {0, 0};
    for (int pan = 0; pan < 2; ++pan) {
        SCOPED_TRACE(pan);
        std::vector<engine::Ref<CollectableItem>> riding;
        for (CollectableItem* item : items)
            if (item->GetTransform().GetParent() == &Pan(pan).GetTransform()) {
                riding.emplace_back(item);
                landed[pan] += item->collectableData->mass;
                EXPECT_TRUE(Frozen(*item)) << item->GetName();
            }
        EXPECT_GT(landed[pan], 0.0f) << "nothing dropped on the pan stayed in it";
        // Exact comparison is sound here, since the masses are the whole numbers 1, 2 and 3.
        EXPECT_EQ(Pan(pan).TotalMass, landed[pan]);
        EXPECT_THAT(Pan(pan).Items, testing::UnorderedElementsAreArray(riding));
    }
    // Pan 1 counts as positive. If every item stays where it was aimed, pan 0 holds 3 + 1 and pan
    // 1 holds 1 + 2, so the balance is -1 and, at a percentage of 10, currentfloat is -10.
    EXPECT_EQ(scale->balance, landed[1] - landed[0]);
    EXPECT_NEAR(scale->currentfloat, (landed[1] - landed[0]) * scale->percentage, 1e-3f);
    EXPECT_EQ(items[4]->GetTransform().GetParent(), nullptr);
    EXPECT_LT(items[4]->GetTransform().GetPosition().y, 0.5f) << "the item beside the scale fell to the ground";
    // The reverse of the check above: an item that ended up in no pan must still be moved by
    // physics.
    for (const CollectableItem* item : items) {
        if (!item->GetTransform().GetParent()) {
            EXPECT_FALSE(Frozen(*item)) << item->GetName() << " hangs in the air";
        }
    }
    EXPECT_EQ(Fails(), 0);
}

} // namespace
