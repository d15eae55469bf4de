#include <gtest/gtest.h>

#include "engine/backends/HeadlessBackend.h"
#include "engine/core/World.h"
#include "engine/runtime/App.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ScaleController.h"
#include "game/gameplay/demo/DemoBus.h"
#include "game/gameplay/demo/ItemDropper.h"

namespace {

TEST(ItemDropper, ItemsThatFellToTheGroundAreTakenAwayAndThoseInThePansStay) {
    engine::App app;
    RegisterGameplayTypes();
    DemoBus bus;
    engine::HeadlessBackend backend(app, 1.0 / 60.0);
    engine::SceneManager::LoadScene("ScaleDemo", engine::LoadSceneMode::Single);
    backend.RunFrames(2);
    ItemDropper* dropper = engine::World::Current().FindObjectOfType<ItemDropper>();
    ASSERT_NE(dropper, nullptr);
    dropper->scale->percentage = 0.0f;  // it never tips, so nothing is cleared by a fresh scale
    backend.RunSeconds(15.0);
    // No more drops after the one under way; what missed has landed, even after a bounce off a pan,
    // and lain long enough by the end.
    dropper->interval = 1000.0f;
    backend.RunSeconds(1.0 + dropper->clearAfter + 4.0);

    const ScaleController& scale = *dropper->scale;
    int inPans = 0;
    for (const auto& pan : scale.Cubbies)
        for (const auto& item : pan->Items) {
            ASSERT_NE(item.Get(), nullptr) << "an item in a pan was taken away";
            ++inPans;
        }
    const auto left = engine::World::Current().FindObjectsOfType<CollectableItem>();
    const float ground = scale.GetTransform().GetPosition().y - dropper->fallenDepth;
    for (const CollectableItem* item : left)
        EXPECT_GE(item->GetTransform().GetPosition().y, ground) << item->GetName() << " still lies on the ground";
    EXPECT_GT(inPans, 0);
    EXPECT_LT(dropper->InPlay(), dropper->Dropped()) << "nothing missed the pans: the run shows nothing";
    EXPECT_EQ(dropper->InPlay(), static_cast<int>(left.size()));
}

} // namespace
