#pragma once
// The shipped scale inside the running game: the game boots headless, its first level loads, and a
// clone of the scale's template joins the bus as a level component would. Items are clones of the
// shipped item kinds; `Enter` and `Leave` tell a pan what its trigger volume would, so the rules can
// be checked frame by frame without waiting for bodies to fall.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Resources.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/PanPunch.h"
#include "game/gameplay/PanSeat.h"
#include "game/gameplay/ScaleController.h"
#include "support/GameHarness.h"

namespace scale_test {

using engine::SceneObject;
using engine::Vector3;

class ScaleTest : public testing::Test {
protected:
    // Where the scale stands: away from the level's own runner, who carries a scale of its own.
    static constexpr Vector3 kSite{-40.0f, 0.0f, 0.0f};

    ScaleTest() { RegisterGameplayTypes(); }

    void SetUp() override {
        game.Boot();
        // The level's components are told before the scale comes, so it joins the bus once, here.
        ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
        scale = Clone("templates/scale/Scale.template", kSite + Vector3(0, 1.5f, 0))->GetComponent<ScaleController>();
        scale->OnSceneLoadComplete();
        game.RunFrames(1);
        game.events->Clear();
    }

    static SceneObject* Clone(const std::string& path, const Vector3& position) {
        SceneObject* object = engine::World::Current().Clone(*engine::Resources::LoadTemplate(path));
        object->GetTransform().SetPosition(position);
        return object;
    }
    // An item of a shipped kind ("Small", "Medium", "Large"), out of the way and weightless, so that
    // nothing but the test moves it.
    static CollectableItem& Item(const std::string& kind, const Vector3& position = {40, 0, 0}) {
        SceneObject* object = Clone("templates/items/" + kind + ".template", position);
        object->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        return *object->GetComponent<CollectableItem>();
    }

    Cubbie& Pan(int index) const { return *scale->Cubbies.at(static_cast<std::size_t>(index)); }
    // Every component of the pan's object hears it, in order, as from the physics world; all but
    // the seat, which would set the item in the pan for real, where the physics world would then
    // tell the pan of it a second time.
    static void Enter(Cubbie& pan, CollectableItem& item) {
        for (const auto& component : pan.GetSceneObject().Components())
            if (!dynamic_cast<PanSeat*>(component.get())) component->OnTriggerEnter(*item.GetComponent<engine::Collider>());
    }
    static void Leave(Cubbie& pan, CollectableItem& item) {
        for (const auto& component : pan.GetSceneObject().Components())
            component->OnTriggerExit(*item.GetComponent<engine::Collider>());
    }
    static bool Frozen(const CollectableItem& item) { return item.GetComponent<engine::Rigidbody>()->IsKinematic(); }

    int Fails() const { return game.events->Count("LevelFail"); }

    testing_support::GameHarness game;
    ScaleController* scale = nullptr;
};

} // namespace scale_test
