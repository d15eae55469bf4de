/*
 * Turns the items handed over into delayed coin payments and holds them back until the level is
 * won. HandOver queues one Payment per item with a tween that calls Pay by index, and the bus
 * handlers settle the outcome: Succeeded lets the payments go, Failed drops them, Ended credits
 * the rest, Loaded starts afresh. An index stays good because payments_ only grows until Drop
 * kills the tweens and empties it.
 */
#include "game/gameplay/rewards/LevelRewards.h"

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/GameSound.h"
#include "game/gameplay/LevelBus.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/ui/currency/CurrencyDrop.h"

using Quorvel::Managers::Events::EventArgs;
using Quorvel::Managers::Events::EventHandler;

namespace {

// How often a delivery that arrived before the level was won asks again.
constexpr float kWaitForWin = 0.1f;

} // namespace

void LevelRewards::Bind(engine::TypeBuilder<LevelRewards>& type) {
    type.Field("rules", &LevelRewards::rules).Field("stagger", &LevelRewards::stagger);
}

LevelRewards* LevelRewards::Find() { return engine::World::Current().FindObjectOfType<LevelRewards>(); }

const RewardRules& LevelRewards::Rules() const {
    const RewardRules* authored = rules.Get();
    if (!authored) throw engine::MissingReference(fmt::format("LevelRewards \"{}\": rules is not set", GetName()));
    return *authored;
}

// Finish and restart share one handler; if both are raised, the second finds the queue empty and
// pays nothing twice.
void LevelRewards::Start() {
    registrations_.Add(*this, EventTypes::LevelLoaded, EventHandler(*this, &LevelRewards::Loaded));
    registrations_.Add(*this, EventTypes::LevelSuccess, EventHandler(*this, &LevelRewards::Succeeded));
    registrations_.Add(*this, EventTypes::LevelFail, EventHandler(*this, &LevelRewards::Failed));
    registrations_.Add(*this, EventTypes::LevelFinish, EventHandler(*this, &LevelRewards::Ended));
    registrations_.Add(*this, EventTypes::LevelRestart, EventHandler(*this, &LevelRewards::Ended));
}

int LevelRewards::Stars() const { return Rules().Stars(delivered_, itemsInLevel_); }

void LevelRewards::HandOver(const std::vector<CollectableItem*>& items, const engine::Scene& level, float arrival) {
    const RewardRules& authored = Rules();
    // Counted anew on each call rather than added up, and only over items of the given scene, so
    // items of other loaded scenes do not lower the star share.
    itemsInLevel_ = 0;
    for (CollectableItem* item : engine::World::Current().FindObjectsOfType<CollectableItem>(true))
        if (&item->GetSceneObject().GetScene() == &level) ++itemsInLevel_;
    for (CollectableItem* item : items) {
        // A null entry or an item without data is neither counted as delivered nor paid.
        if (!item || !item->collectableData) continue;
        ++delivered_;
        Payment payment;
        payment.item = &item->GetTransform();
        payment.lastSeen = item->GetTransform().GetPosition();
        payment.coins = authored.Coins(item->collectableData->mass);
        coins_ += payment.coins;
        const std::size_t index = payments_.size();
        // With an arrival of 1 s and the default stagger of 0.08, the payment at index 2 fires
        // after 1.16 s. The lambda keeps the index, not a pointer, because push_back may move the
        // payments.
        payment.call = engine::Tween::DelayedCall(arrival + stagger * static_cast<float>(index), [this, index] { Pay(index); }, this);
        payments_.push_back(std::move(payment));
    }
}

void LevelRewards::Pay(std::size_t index) {
    if (index >= payments_.size() || lost_) return;
    Payment& payment = payments_[index];
    if (payment.paid) return;
    if (!won_) {
        // Delivered on the way to the finish line: it pays once the line is crossed.
        payment.call = engine::Tween::DelayedCall(kWaitForWin, [this, index] { Pay(index); }, this);
        return;
    }
    // Marked before crediting, so that Ended passes this payment over.
    payment.paid = true;
    // An item that is gone by now pays from the position last recorded for it.
    if (const engine::Transform* item = payment.item.Get()) payment.lastSeen = item->GetPosition();
    PlayGameSound(AudioID::Put);
    Quorvel::Managers::CurrencyDropManager* drops =
        Quorvel::Managers::MainManager::Instance()->CurrencyDropManager().Get();
    if (drops)
        drops->FlyCurrency(payment.lastSeen, payment.coins, Rules().currencyId);
    else
        Quorvel::Managers::Events::EventRunner::EarnCurrency(Rules().currencyId, payment.coins, false);
}

// The tweens are killed without completing, before the vector is cleared; one left running would
// call Pay with an index that may belong to a later payment.
void LevelRewards::Drop() {
    for (Payment& payment : payments_) payment.call.Kill(false);
    payments_.clear();
}

void LevelRewards::Loaded(EventArgs*) {
    Drop();
    delivered_ = 0;
    itemsInLevel_ = 0;
    coins_ = 0;
    won_ = false;
    lost_ = false;
}

// The first outcome stands: a success after a fail is ignored here, as a fail after a success is
// in Failed.
void LevelRewards::Succeeded(EventArgs*) {
    if (!lost_) won_ = true;
}

void LevelRewards::Failed(EventArgs*) {
    if (won_) return;
    lost_ = true;
    Drop();
}

void LevelRewards::Ended(EventArgs*) {
    if (won_)
        for (Payment& payment : payments_)
            if (!payment.paid) {
                payment.paid = true;
                payment.call.Kill(false);
                Quorvel::Managers::Events::EventRunner::EarnCurrency(Rules().currencyId, payment.coins, false);
            }
    Drop();
}
