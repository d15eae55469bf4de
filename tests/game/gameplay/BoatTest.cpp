// The boat at the end of a level: the items in the runner's pans fly off to its slots.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/BoatController.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ScaleController.h"
#include "quorvel/movement/PlayerController.h"
#include "support/GameHarness.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// The runner, dock and slots are all placed relative to this point, 500 units from the origin.
const Vector3 kSite{-500.0f, 0.0f, 0.0f};

// SetUp leaves the runner short of the dock with empty pans and a boat without slots. A test fills
// both through Carried and Slots, and only then calls ArriveAndWait, so the boat finds everything
// in place when the runner enters its volume.
class BoatTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameplayTypes();
        // With no controller type the level starts without a press, so the wait below needs no
        // finger.
        game.Settings().controllerType = Quorvel::Managers::ControllerType::None;
        game.Boot();
        ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)"));
        // Added after the boot, so only the boat's warnings from here on are collected, and those
        // of other classes are passed over.
        sink = engine::Log::AddSink([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Warning && line.text.find("BoatController") != std::string::npos)
                warnings.push_back(line.text);
        });

        // A runner with a scale of two pans, waiting before the boat's dock.
        runner = SceneObject::Create("Runner");
        runner->SetTag("Player");
        // The dock's volume is 1 deep, so its near face is at z = -0.5. The runner's sphere
        // reaches only to -3.7 and starts well outside.
        runner->GetTransform().SetPosition(kSite + Vector3(0, 1, -4));
        runner->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        runner->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        SceneObject* scaleObject = SceneObject::Create("Scale");
        scaleObject->GetTransform().SetParent(&runner->GetTransform(), false);
        auto* scale = scaleObject->AddComponent<ScaleController>();
        for (int i = 0; i < 2; ++i) {
            SceneObject* pan = SceneObject::Create("Pan" + std::to_string(i));
            pan->GetTransform().SetParent(&scaleObject->GetTransform(), false);
            pan->GetTransform().SetLocalPosition({i == 0 ? -1.35f : 1.35f, 1, 0});
            pans.push_back(pan->AddComponent<Cubbie>());
            // Pushed in the same order as pans, so an index means the same pan in both lists.
            scale->Cubbies.push_back(pans.back());
        }
        runner->AddComponent<DORadizi::Gameplay::Player::PlayerController>()->scaleController = scale;

        SceneObject* dock = SceneObject::Create("Boat");
        dock->GetTransform().SetPosition(kSite);
        auto* volume = dock->AddComponent<engine::BoxCollider>();
        volume->SetSize({6, 3, 1});
        volume->SetTrigger(true);
        boat = dock->AddComponent<BoatController>();
    }

    // An item riding in pan `pan`, frozen there as items in a pan end up.
    CollectableItem* Carried(int pan, const std::string& name) {
        SceneObject* object = SceneObject::Create(name);
        object->SetTag("Throwable");
        object->GetTransform().SetParent(&pans[static_cast<std::size_t>(pan)]->GetTransform(), false);
        object->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        auto* item = object->AddComponent<CollectableItem>();
        // The item never falls into the pan here, so it is entered in the list by hand. The order
        // of the Carried calls becomes the order within the pan.
        pans[static_cast<std::size_t>(pan)]->Items.push_back(item);
        return item;
    }

    void Slots(int count) {
        for (int i = 0; i < count; ++i) {
            SceneObject* slot = SceneObject::Create("Slot" + std::to_string(i));
            // Slots stand 1 apart along z, so the 0.3 the tests allow can't mistake a neighbouring
            // slot for the right one.
            slot->GetTransform().SetPosition(kSite + Vector3(8, 1, static_cast<float>(i)));
            boat->Poses.push_back(slot);
        }
    }

    void ArriveAndWait() {
        runner->GetTransform().SetPosition(kSite + Vector3(0, 1, 0));
        // At 60 frames a second this is 1.5 s, against the 0.9 s the flight needs to end.
        game.RunFrames(90);  // the flight starts 0.2 s on and takes 0.7 s
    }

    static float From(const CollectableItem& item, const SceneObject& slot) {
        return Vector3::Distance(item.GetTransform().GetPosition(), slot.GetTransform().GetPosition());
    }

    testing_support::GameHarness game;
    engine::ScopedConnection sink;
    std::vector<std::string> warnings;
    SceneObject* runner = nullptr;
    std::vector<Cubbie*> pans;
    BoatController* boat = nullptr;
};

TEST_F(BoatTest, PanZerosItemsTakeTheFirstSlotsInTheirOrderAndPanOnesTheNext) {
    Slots(6);
    // A braced list is evaluated left to right, so A, B and C enter pan 0 in that order. D, the
    // first of pan 1, is then expected in slot 3, and slot 5 stays empty.
    std::vector<CollectableItem*> items = {Carried(0, "A"), Carried(0, "B"), Carried(0, "C"), Carried(1, "D"),
                                           Carried(1, "E")};
    ArriveAndWait();
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_LT(From(*items[i], *boat->Poses[i]), 0.3f) << items[i]->GetName() << " in slot " << i;
    EXPECT_TRUE(warnings.empty());
}

TEST_F(BoatTest, ItemsBeyondTheLastSlotStayInTheirPanAndTheShortfallIsWarned) {
    // Slots run out inside pan 1: A takes slot 0, B slot 1, and C is left over.
    Slots(2);
    CollectableItem* first = Carried(0, "A");
    CollectableItem* second = Carried(1, "B");
    CollectableItem* third = Carried(1, "C");
    ArriveAndWait();
    EXPECT_LT(From(*first, *boat->Poses[0]), 0.3f);
    EXPECT_LT(From(*second, *boat->Poses[1]), 0.3f);
    // Checked by parent, since an item left behind must still belong to the pan, not merely be
    // near it.
    EXPECT_EQ(third->GetTransform().GetParent(), &pans[1]->GetTransform()) << "no slot: it stays in its pan";
    // Exactly one warning for the whole shortfall. The assert also stops the test before
    // warnings[0] is read from an empty list.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("3 items but 2 slots"), std::string::npos) << warnings[0];
}

} // namespace
