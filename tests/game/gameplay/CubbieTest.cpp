/*
 * Follows an item through a pan of the scale. A trigger entry adds its mass to the pan, lists it,
 * makes it the pan's child and starts the wait for the freeze, and a trigger exit undoes this.
 * Other tests cover the punch and the chime that answer a catch, the taking of items out of a pan
 * and the flight to a slot. Most run on the shared scale fixture; one builds a bare app to show
 * that a catch works without the game's registry. The last compares the list of enabled items with
 * a search of the scenes.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ScaleFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/runtime/Clock.h"
#include "game/gameplay/demo/DemoBus.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/services/audio/AudioManager.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vector3;
using scale_test::ScaleTest;
using testing::ElementsAre;
using testing::FloatEq;
using testing::IsEmpty;

TEST_F(ScaleTest, AnItemInAPanIsCountedListedCarriedAndFrozenAfterTwoAndAHalfRealSeconds) {
    engine::Time::SetTimeScale(0.5f);
    CollectableItem& item = Item("Large");
    Enter(Pan(1), item);
    EXPECT_EQ(Pan(1).TotalMass, 3.0f);
    EXPECT_THAT(Pan(1).Items, ElementsAre(Ref<CollectableItem>(&item)));
    EXPECT_EQ(item.GetTransform().GetParent(), &Pan(1).GetTransform());
    // The freeze is due 2.5 real seconds after the entry, so the item is free at 2.4 s and frozen
    // at 2.6 s. At a time scale of 0.5, a wait in game time would have got only to 1.3 s by the
    // second check.
    game.RunSeconds(2.4);
    EXPECT_FALSE(Frozen(item));
    game.RunSeconds(0.2);
    EXPECT_TRUE(Frozen(item)) << "the freeze waits for real seconds, whatever the time scale";
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(ScaleTest, AnItemThatLeavesIsFreeAndAnItemThatComesBackIsCountedAndFrozenAnew) {
    CollectableItem& item = Item("Medium");
    // Any layer but 0 would do: the check after the exit needs a value that has to be reset.
    item.GetSceneObject().SetLayer(5);
    Enter(Pan(0), item);
    game.RunSeconds(1.0);
    Leave(Pan(0), item);
    EXPECT_EQ(Pan(0).TotalMass, 0.0f);
    EXPECT_THAT(Pan(0).Items, IsEmpty());
    // Clearing a vector keeps its storage, so a capacity of 0 asks for more than an empty list:
    // the memory has to be given up too.
    EXPECT_EQ(Pan(0).Items.capacity(), 0u);
    EXPECT_EQ(item.GetTransform().GetParent(), nullptr);
    EXPECT_EQ(item.GetSceneObject().GetLayer(), 0);
    EXPECT_EQ(scale->balance, 0.0f);
    game.RunSeconds(1.0);
    Enter(Pan(0), item);
    EXPECT_EQ(Pan(0).TotalMass, 2.0f);
    EXPECT_EQ(item.GetTransform().GetParent(), &Pan(0).GetTransform());
    // The first stay's freeze was due 2.5 s after the first entry; it went with the leaving.
    game.RunSeconds(1.0);
    EXPECT_FALSE(Frozen(item));
    // The second entry came 2.0 s after the first, so its own freeze is due at 4.5 s on that
    // clock. The check before this run was at 3.0 s, and this one is at 4.6 s.
    game.RunSeconds(1.6);
    EXPECT_TRUE(Frozen(item));
    // Leaving for good before the freeze: the item stays free.
    CollectableItem& passer = Item("Small");
    Enter(Pan(1), passer);
    game.RunSeconds(0.5);
    Leave(Pan(1), passer);
    // Counted from the entry this ends at 3.5 s, a full second after the freeze would have been
    // due.
    game.RunSeconds(3.0);
    EXPECT_FALSE(Frozen(passer)) << "a free item hangs in the air";
}

TEST_F(ScaleTest, WhatCannotBeWeighedIsLeftAloneWithAWarningNamingIt) {
    struct Case {
        std::string name, tag;
        bool item, data;
        std::string warning;  // empty: ignored without a word
    };
    // The two tagged objects each lack something and draw a warning. The third has both the item
    // and its data, so its tag alone is the reason it is passed over in silence.
    const Case cases[] = {
        {"Rock", "Throwable", false, false, "'Rock' is tagged Throwable but has no CollectableItem"},
        {"Blank", "Throwable", true, false, "'Blank' has no collectableData"},
        {"Prop", "Untagged", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* object = SceneObject::Create(c.name);
        object->SetTag(c.tag);
        engine::Collider& collider = *object->AddComponent<engine::BoxCollider>();
        if (c.item) {
            CollectableItem* item = object->AddComponent<CollectableItem>();
            if (c.data) item->collectableData = engine::Resources::Load<CollectableData>("data/items/Large.asset");
        }
        engine::LogCapture log;
        // The exit is sent as well, because an object that was never counted must not take the
        // total below 0 when it leaves.
        Pan(0).OnTriggerEnter(collider);
        Pan(0).OnTriggerExit(collider);
        EXPECT_EQ(Pan(0).TotalMass, 0.0f);
        EXPECT_THAT(Pan(0).Items, IsEmpty());
        EXPECT_THAT(log.Texts(engine::LogLevel::Error), IsEmpty());
        if (c.warning.empty()) {
            EXPECT_THAT(log.Texts(engine::LogLevel::Warning), IsEmpty());
        } else {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning)) << testing::PrintToString(log.Texts());
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cubbie 'Pan0'"));
        }
    }
}

TEST_F(ScaleTest, ACatchPunchesThePansLookWhichComesBackToRestAndWhatIsNotWeighedDoesNot) {
    const engine::Transform& look = *Pan(0).GetComponent<PanPunch>()->target;
    CollectableItem& item = Item("Medium");
    // The first entry is the control: without the tag the item is not weighed and the look must
    // keep its scale exactly. The tag goes back on only after the item has left.
    item.GetSceneObject().SetTag("Untagged");
    Enter(Pan(0), item);
    game.RunFrames(3);
    EXPECT_EQ(look.GetLocalScale(), Vector3::one);
    Leave(Pan(0), item);
    item.GetSceneObject().SetTag("Throwable");
    Enter(Pan(0), item);
    game.RunFrames(3);
    // The punch may stretch or squash at this moment, so only the size of the change counts. The
    // end is compared exactly, which asks the punch to finish on one and not merely near it.
    EXPECT_GT(std::fabs(look.GetLocalScale().y - 1.0f), 0.05f) << "no punch";
    game.RunSeconds(0.5);
    EXPECT_EQ(look.GetLocalScale(), Vector3::one);
}

TEST_F(ScaleTest, EachCatchChimesThroughTheGamesAudioRisingWithCatchesThatFollowClosely) {
    Quorvel::Managers::MainManager* registry = Quorvel::Managers::MainManager::TryInstance();
    ASSERT_NE(registry, nullptr);
    ASSERT_NE(registry->AudioManager().Get(), nullptr);
    const Quorvel::Managers::Audio::AudioData& chime = *registry->AudioManager()->SoundDict().at(AudioID::Collect);
    game.RunSeconds(0.6);  // after any earlier play, so that the series starts again
    std::vector<float> pitches;
    CollectableItem& passer = Item("Small");
    // An untagged item must not chime. If it did, it would open the series, and the Small caught
    // next would sound at 1.0625 instead of 1.
    passer.GetSceneObject().SetTag("Untagged");
    Enter(Pan(0), passer);
    for (const char* kind : {"Small", "Medium", "Large"}) {
        Enter(Pan(1), Item(kind));
        // Read before any frame runs, so the trigger call itself has to set the pitch. The two
        // frames that follow keep the catches close enough to count as one series.
        pitches.push_back(chime.Source()->GetPitch());
        game.RunFrames(2);
    }
    EXPECT_THAT(pitches, ElementsAre(FloatEq(1.0f), FloatEq(1.0625f), FloatEq(1.125f)));
    game.RunSeconds(0.6);
    Enter(Pan(0), Item("Small"));
    EXPECT_FLOAT_EQ(chime.Source()->GetPitch(), 1.0f) << "a catch after a pause starts low again";
}

// Builds its own app in place of the fixture, which brings the game's registry with it. The
// registry must be absent here, and the catch must not create one.
TEST(ScaleOnItsOwn, ACatchWithoutTheGamesAudioServicePlaysNothingAndStartsNothing) {
    engine::App app;
    RegisterGameplayTypes();
    DemoBus bus;
    engine::HeadlessBackend backend(app, 1.0 / 60.0);
    SceneObject* object =
        engine::World::Current().Clone(*engine::Resources::LoadTemplate("templates/scale/Scale.template"));
    object->GetComponent<ScaleController>()->OnSceneLoadComplete();
    backend.RunFrames(1);
    Cubbie& pan = *object->GetComponent<ScaleController>()->Cubbies.at(0);
    const engine::Transform& look = *pan.GetComponent<PanPunch>()->target;
    // First with no sound started at all, then with the app's sound but still no registry.
    for (bool sound : {false, true}) {
        // Asking for the current audio system brings it up, while Find further down only looks. In
        // the first round Find must still give null after the catch.
        if (sound) engine::AudioSystem::Current();
        SceneObject* thrown =
            engine::World::Current().Clone(*engine::Resources::LoadTemplate("templates/items/Small.template"));
        // Moved aside and freed from gravity, so that the item does not fall and the catch is the
        // one delivered by hand below.
        thrown->GetTransform().SetPosition({40, 0, 0});
        thrown->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        CollectableItem& item = *thrown->GetComponent<CollectableItem>();
        // The entry goes to the whole object and not to the Cubbie alone, so whichever component
        // answers a catch hears it.
        for (const auto& component : pan.GetSceneObject().Components())
            component->OnTriggerEnter(*item.GetComponent<engine::Collider>());
        backend.RunFrames(2);
        EXPECT_NE(look.GetLocalScale(), Vector3::one) << "the catch went by unanswered";
        EXPECT_EQ(engine::AudioSystem::Find() != nullptr, sound);
        EXPECT_EQ(engine::World::Current().FindObjectOfType<Quorvel::Managers::MainManager>(), nullptr);
        // Half a second at 60 frames a second lets the punch die down, so the next round cannot
        // pass on what is left of this one.
        backend.RunFrames(30);
    }
}

TEST_F(ScaleTest, GetItemTakesTheLastItemStillRidingInThePanElseTheFirst) {
    CollectableItem& a = Item("Small");
    CollectableItem& b = Item("Medium");
    CollectableItem& c = Item("Large");
    for (CollectableItem* item : {&a, &b, &c}) Enter(Pan(0), *item);
    // The item stays listed but no longer rides in the pan. The search from the back therefore
    // skips c and gives b, then a; after that no rider is left and c comes out as the first
    // listed.
    c.GetTransform().SetParent(nullptr);
    EXPECT_EQ(Pan(0).GetItem(), &b);
    EXPECT_THAT(Pan(0).Items, ElementsAre(Ref<CollectableItem>(&a), Ref<CollectableItem>(&c)));
    // The sum is 1 + 2 + 3, with b already off the list. Code that takes an item this way cannot
    // count on the total to follow.
    EXPECT_EQ(Pan(0).TotalMass, 6.0f) << "taking an item leaves the total as it is";
    EXPECT_EQ(Pan(0).GetItem(), &a);
    EXPECT_EQ(Pan(0).GetItem(), &c) << "with none riding in the pan, the first listed";
    EXPECT_EQ(Pan(0).GetItem(), nullptr);
}

TEST_F(ScaleTest, AnItemSentToASlotFliesThereFreeAndKeepsWakingItsBodyAndCollider) {
    CollectableItem& item = Item("Medium");
    Enter(Pan(1), item);
    game.RunSeconds(2.6);
    ASSERT_TRUE(Frozen(item));
    SceneObject* slot = SceneObject::Create("Slot");
    slot->GetTransform().SetPosition({6, 2, 3});
    slot->GetTransform().SetEulerAngles({0, 90, 0});
    // With 0.2 as the second argument the item is still the pan's child after 0.15 s and is free
    // after 0.25 s. Its place and turn are checked 1.0 s after this call.
    item.SetNewPos(slot->GetTransform(), 0.2f);
    game.RunSeconds(0.15);
    EXPECT_EQ(item.GetTransform().GetParent(), &Pan(1).GetTransform());
    game.RunSeconds(0.1);
    EXPECT_EQ(item.GetTransform().GetParent(), nullptr);
    EXPECT_FALSE(Frozen(item));
    game.RunSeconds(0.75);
    const Vector3 at = item.GetTransform().GetPosition();
    EXPECT_NEAR(at.x, 6, 0.05f);
    EXPECT_NEAR(at.y, 2, 0.05f);
    EXPECT_NEAR(at.z, 3, 0.05f);
    EXPECT_NEAR(item.GetTransform().GetEulerAngles().y, 90, 0.5f);
    // Over goes on waking the item, however often something puts it to sleep.
    engine::Collider& collider = *item.GetComponent<engine::Collider>();
    for (int round = 0; round < 3; ++round) {
        collider.SetEnabled(false);
        item.GetComponent<engine::Rigidbody>()->SetKinematic(true);
        // A quarter of a second has to be enough for the next waking, and three rounds show that
        // it keeps recurring.
        game.RunSeconds(0.25);
        EXPECT_TRUE(collider.IsEnabled()) << round;
        EXPECT_FALSE(Frozen(item)) << round;
    }
}

} // namespace

namespace {

// The items the HUD walks every frame are those a search of the loaded scenes finds.
TEST_F(ScaleTest, TheEnabledItemsAreTheActiveAndEnabledItemsOfTheScenes) {
    const auto expectSame = [](const char* after) {
        std::vector<CollectableItem*> listed = CollectableItem::Enabled();
        std::vector<CollectableItem*> found = engine::World::Current().FindObjectsOfType<CollectableItem>();
        // Sorted by address, since the two lists may hold the same items in a different order.
        std::sort(listed.begin(), listed.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(listed, found) << after;
    };
    CollectableItem& small = Item("Small");
    CollectableItem& medium = Item("Medium");
    game.RunFrames(1);
    expectSame("two items made");
    // Two lists that both missed the item would still be equal, so this ties the comparison to a
    // known item, listed once.
    EXPECT_EQ(std::count(CollectableItem::Enabled().begin(), CollectableItem::Enabled().end(), &small), 1);
    small.GetSceneObject().SetActive(false);
    expectSame("an item's object deactivated");
    medium.SetEnabled(false);
    expectSame("an item disabled");
    small.GetSceneObject().SetActive(true);
    expectSame("activated again");
    engine::Object::Destroy(&medium.GetSceneObject());
    // Destroying gets a frame before the lists are compared, whereas disabling and deactivating
    // have to show at once.
    game.RunFrames(1);
    expectSame("an item destroyed");
}

} // namespace
