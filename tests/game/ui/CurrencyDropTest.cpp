// Currency rewards in the real manager scene: each earns once, when it arrives; drop elements land
// on the ground near their start; and a reward that cannot arrive earns nothing.

#include <gmock/gmock.h>

#include <cmath>

#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "quorvel/core/currency/CurrencyManager.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/services/pool/PoolingManager.h"
#include "quorvel/ui/currency/CurrencyDrop.h"
#include "ui/MenuSupport.h"

namespace {

using engine::LogLevel;
using engine::Vector3;
using Quorvel::Managers::CurrencyDropElementController;
using Quorvel::Managers::CurrencyDropManager;

// Each test boots the manager scene, hands out rewards through the drop manager, steps frames and
// compares two readings: the amount held in currency 0 and the number of CurrencyEarned raises.
// Read together they tell a reward paid twice from one paid with a wrong amount. Many waits stop
// just before or just after a moment in a drop's life, so a changed duration means working out the
// waits after it again.
class Rewards : public menu_tests::MenuTest {
protected:
    void SetUp() override {
        Boot();
        game.RunSeconds(1.5);
        // The camera stands at height 6 behind the origin and looks at {0, 0, 6}, so start points
        // such as {0, 0, 5} lie in front of it.
        engine::SceneObject* camera =
            engine::SceneObject::Create("Main Camera", engine::SceneManager::GetSceneByName("ManagerScene"));
        camera->SetTag("MainCamera");
        camera->GetTransform().SetPosition({0, 6, -8});
        camera->GetTransform().LookAt({0, 0, 6});
        camera->AddComponent<engine::Camera>();
        // Drops what booting raised, so that Earned() counts from zero in each test.
        game.events->Clear();
    }
    CurrencyDropManager& Drops() { return *game.Registry().CurrencyDropManager(); }
    // Reads currency 0 alone; a payment into another currency would show only in Earned().
    int Balance() { return game.Registry().CurrencyManager()->At(0).currencyAmount; }
    // The log is matched by its whole text, so this counts raises without an int or bool value;
    // "CurrencyEarned(5)" would not match.
    int Earned() { return game.events->Count("CurrencyEarned"); }
    // The drop elements handed out now.
    std::vector<CurrencyDropElementController*> OutElements() {
        std::vector<CurrencyDropElementController*> out;
        // An element back in its pool is not listed, so an empty result means that all have
        // returned. The pointers stay usable after that, because the pool keeps its elements for
        // the next drop.
        for (auto* element : engine::World::Current().FindObjectsOfType<CurrencyDropElementController>()) out.push_back(element);
        return out;
    }
};

TEST_F(Rewards, AFlyingIconEarnsOnlyWhenItReachesItsCounter) {
    Drops().FlyCurrency({0, 0, 5}, 15, 0);
    // 0.9 s is 54 frames and the next 0.2 s adds 12, so the arrival is pinned between frames 54
    // and 66.
    game.RunSeconds(0.9);
    EXPECT_EQ(Balance(), 0);
    game.RunSeconds(0.2);
    EXPECT_EQ(Balance(), 15);
    EXPECT_EQ(Earned(), 1);
    EXPECT_EQ(GamePanel().currencyPanels[0]->currencyAmountText->GetText(), "15$");
    game.RunSeconds(1.0);
    EXPECT_EQ(Earned(), 1);
    EXPECT_EQ(game.Registry().PoolingManager()->IdleCount(PoolID::Currency), 12u) << "the icon went back to its pool";
}

TEST_F(Rewards, AFloatingTextGrowsPastItsScaleEarnsThenShrinksAway) {
    Drops().CurrencyText({0, 0, 5}, 7, 0, 0.75f);
    float largest = 0.0f;
    engine::Transform* text = nullptr;
    // The overshoot lasts only some frames, so the scale is sampled after each one. The transform
    // is kept past the loop to check the same text once it has settled and again once it is
    // hidden.
    for (int frame = 0; frame < 30; ++frame) {
        game.RunFrames(1);
        for (auto* popped : engine::World::Current().FindObjectsOfType<Quorvel::Managers::CurrencyDropText>()) {
            text = &popped->GetTransform();
            largest = std::max(largest, text->GetLocalScale().x);
        }
    }
    ASSERT_NE(text, nullptr);
    EXPECT_GT(largest, 0.75f) << "the pop overshoots";
    EXPECT_NEAR(text->GetLocalScale().x, 0.75f, 0.01f);
    EXPECT_EQ(text->GetSceneObject().GetComponent<Quorvel::Managers::CurrencyDropText>()->TargetText->GetText(), "+7");
    EXPECT_EQ(Balance(), 7);
    game.RunSeconds(0.5);
    EXPECT_FALSE(text->GetSceneObject().ActiveSelf());
    EXPECT_EQ(Earned(), 1);
}

TEST_F(Rewards, DropElementsLandNearTheirStartOnTheGroundAndEarnOnceOnArrival) {
    engine::Random::InitState(11);
    const Vector3 start{2, 3, 4};
    // Six drops go through the three looks twice and alternate the flag, at 10 each, which makes
    // the 60 expected below.
    for (int i = 0; i < 6; ++i)
        Drops().CurrencyDropElement(static_cast<CurrencyDropElement>(i % 3), start, 1.0f, 10, 0, i % 2 == 0, 0.5f, 1.5f, 0.6f);
    // Just past the 0.6 s jump and well inside the 0.5 s wait that follows it, so the elements lie
    // still on the ground.
    game.RunSeconds(0.65);
    const auto landed = OutElements();
    ASSERT_EQ(landed.size(), 6u);
    for (std::size_t i = 0; i < landed.size(); ++i) {
        const Vector3 at = landed[i]->GetTransform().GetPosition();
        EXPECT_EQ(at.y, 0.0f);
        // The spread is checked on each axis by itself, so a landing at a corner, about 2.1 from
        // the start, still passes.
        EXPECT_LE(std::abs(at.x - start.x), 1.5f);
        EXPECT_LE(std::abs(at.z - start.z), 1.5f);
    }
    EXPECT_EQ(Balance(), 0) << "nothing is earned on landing";
    game.RunSeconds(2.0);
    EXPECT_EQ(Balance(), 60);
    EXPECT_EQ(Earned(), 6);
    EXPECT_TRUE(OutElements().empty());
}

TEST_F(Rewards, ADropElementShowsOnlyTheLookItWasAskedFor) {
    // No frame is run before the check: the look has to be set during the call itself. Diamond is
    // the second look, hence the single true in the middle.
    Drops().CurrencyDropElement(CurrencyDropElement::Diamond, {0, 1, 0}, 1.0f, 1, 0, true, 5.0f, 1.0f, 0.5f);
    const auto out = OutElements();
    ASSERT_EQ(out.size(), 1u);
    std::vector<bool> shown;
    for (const auto& look : out[0]->dropElements) shown.push_back(look->ActiveSelf());
    EXPECT_THAT(shown, testing::ElementsAre(false, true, false));
}

TEST_F(Rewards, AnElementGatheredBeforeItsEndEarnsNothingAndWhenHandedOutAgainOnlyItsNewDrop) {
    // One gathered by the level's end mid-jump, the other while it waits to turn.
    Drops().CurrencyDropElement(CurrencyDropElement::Coin, {1, 2, 0}, 1.0f, 1000, 0, false, 5.0f, 1.0f, 0.1f);
    game.RunSeconds(0.3);
    // The amounts 1000, 100 and 5 differ so that the final balance tells which drop paid. When the
    // pool is reset, the first element is 0.5 s old, past its 0.1 s jump but within its 5 s wait,
    // and this one is 0.2 s into a 2 s jump.
    Drops().CurrencyDropElement(CurrencyDropElement::Coin, {0, 2, 0}, 1.0f, 100, 0, true, 0.4f, 1.0f, 2.0f);
    game.RunSeconds(0.2);
    const std::vector<CurrencyDropElementController*> gathered = OutElements();
    ASSERT_EQ(gathered.size(), 2u);
    Quorvel::Managers::PoolingManager& pools = *game.Registry().PoolingManager();
    pools.ResetPool(nullptr);
    game.RunSeconds(0.2);

    // Handed out again while the old jump would still be in the air: the pool hands out the idle
    // elements first, so taking those leaves the two gathered ones next.
    while (pools.IdleCount(PoolID::CurrencyDropElement) > gathered.size()) pools.GetObjectById(PoolID::CurrencyDropElement);
    Drops().CurrencyDropElement(CurrencyDropElement::Dollar, {0, 2, 0}, 1.0f, 5, 0, false, 1.0f, 1.0f, 0.5f);
    Drops().CurrencyDropElement(CurrencyDropElement::Dollar, {1, 2, 0}, 1.0f, 5, 0, false, 1.0f, 1.0f, 0.5f);
    for (CurrencyDropElementController* element : gathered) ASSERT_TRUE(element->IsActiveAndEnabled());
    // The new drops need at least 1.5 s, a 0.5 s jump and a 1 s wait, so an element missing after
    // 1.2 s was ended by something left from its old drop.
    game.RunSeconds(1.2);
    for (CurrencyDropElementController* element : gathered)
        EXPECT_TRUE(element->IsActiveAndEnabled()) << "nothing of the old drops ended the new one early";
    game.RunSeconds(2.0);
    EXPECT_EQ(Balance(), 10) << "only the new drops earned";
    EXPECT_EQ(Earned(), 2);
}

TEST_F(Rewards, AnElementHandedANewDropMidJumpEarnsOnlyTheNewOne) {
    Drops().CurrencyDropElement(CurrencyDropElement::Coin, {0, 2, 0}, 1.0f, 100, 0, false, 0.2f, 1.0f, 0.5f);
    game.RunSeconds(0.2);
    const auto out = OutElements();
    ASSERT_EQ(out.size(), 1u);
    // Called on the element directly, past the pool, while its first jump is still running. The
    // arguments are ordered differently from CurrencyDropElement: here 0.2f follows the amount 3,
    // and the currency id comes after the flag.
    out[0]->GetCurrencyDropElement(CurrencyDropElement::Dollar, {0, 2, 0}, 1.0f, 3, 0.2f, false, 0, 1.0f, 0.5f);
    // This reaches 0.5 s after the first drop began, when its jump would have ended, while the new
    // jump is only 0.3 s old.
    game.RunSeconds(0.3);
    EXPECT_EQ(OutElements().size(), 1u) << "the old drop's timer did not end the new one";
    game.RunSeconds(2.0);
    EXPECT_EQ(Balance(), 3);
    EXPECT_EQ(Earned(), 1);
}

TEST_F(Rewards, ACurrencyWithoutACounterIsAnErrorNamingItAndEarnsNothing) {
    // One unknown id for each way of giving a reward, including a negative one. The 3 s leave time
    // for a reward to arrive if it had been started despite the error.
    Drops().FlyCurrency({0, 0, 5}, 15, 3);
    Drops().CurrencyText({0, 0, 5}, 15, -1, 0.75f);
    Drops().CurrencyDropElement(CurrencyDropElement::Coin, {0, 1, 0}, 1.0f, 15, 7, true, 0.1f, 1.0f, 0.2f);
    game.RunSeconds(3.0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "id 3"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "id -1"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "id 7"));
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(Earned(), 0);
}

} // namespace
