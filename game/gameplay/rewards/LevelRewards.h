#pragma once
// LevelRewards: what a level pays, kept by the manager scene for the whole run. When the boat takes
// the items out of the pans (BoatRewards), each counts as delivered, and once it has reached its slot
// a coin flies from it to the counter (the currency drop effect), crediting the item's coins when it
// arrives. Coins are paid only for a won level: a fail drops what is still owed, and a level that ends
// (Next, or a restart) after its win credits whatever had not flown yet at once, so leaving quickly
// loses nothing. The stars come from the share of the level's items delivered (RewardRules).
//
// Its handlers stay on the bus for the whole run; LevelLoaded starts the count of the next level.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/LevelBus.h"
#include "game/gameplay/rewards/RewardRules.h"
#include "quorvel/core/events/EventArgs.h"

namespace engine {
class Scene;
}
class CollectableItem;

class LevelRewards final : public engine::Component {
    ENGINE_OBJECT(LevelRewards, engine::Component, "LevelRewards")

public:
    static void Bind(engine::TypeBuilder<LevelRewards>& type);

    // Authored.
    engine::Ref<RewardRules> rules;
    // Seconds between the coins of two items, so they reach the counter one after another.
    float stagger = 0.08f;

    // The one in the loaded scenes, or none (a level played without the manager scene).
    static LevelRewards* Find();

    // The boat has taken `items` from the pans of the level in `level`; each reaches its slot
    // `arrival` seconds from now. They count for the stars at once and pay when they arrive.
    void HandOver(const std::vector<CollectableItem*>& items, const engine::Scene& level, float arrival);

    // This level's figures: items delivered to the boat, items the level holds, coins the deliveries
    // earn (paid or still flying) and stars.
    int Delivered() const { return delivered_; }
    int ItemsInLevel() const { return itemsInLevel_; }
    int Coins() const { return coins_; }
    int Stars() const;
    bool Won() const { return won_; }

    void Start() override;

private:
    struct Payment {
        engine::Ref<engine::Transform> item;
        engine::Vector3 lastSeen;
        int coins = 0;
        engine::Tween call;
        bool paid = false;
    };

    void Loaded(Quorvel::Managers::Events::EventArgs* args);
    void Succeeded(Quorvel::Managers::Events::EventArgs* args);
    void Failed(Quorvel::Managers::Events::EventArgs* args);
    void Ended(Quorvel::Managers::Events::EventArgs* args);
    void Pay(std::size_t index);
    void Drop();
    const RewardRules& Rules() const;

    std::vector<Payment> payments_;
    int delivered_ = 0;
    int itemsInLevel_ = 0;
    int coins_ = 0;
    bool won_ = false;
    bool lost_ = false;
    RunRegistrations registrations_;
};
