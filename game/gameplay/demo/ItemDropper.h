#pragma once
// ItemDropper: the scale demo's stand-in for the throwers. At every `interval` it lets an item of a
// kind taken in turn from `items` fall from `height` above one of the scale's pans, more often the
// lighter one, so that the scale sways for a while before it tips. An item that has lain on the
// ground (more than `fallenDepth` below the scale) for `clearAfter` seconds is taken away, so that
// missed items never pile up around the runner. Once the scale has tipped over,
// the dropper waits `restartDelay` seconds, clears away what fell and puts a fresh scale from
// `scaleTemplate` in the old one's place, where the demo goes on. The scale needs an event bus: the
// game's, or a DemoBus.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class ScaleController;

class ItemDropper final : public engine::Component {
    ENGINE_OBJECT(ItemDropper, engine::Component, "ItemDropper")

public:
    static void Bind(engine::TypeBuilder<ItemDropper>& type);

    // The scale the items fall on, and the template a new one is made from after a fail.
    engine::Ref<ScaleController> scale;
    engine::Ref<engine::SceneObject> scaleTemplate;
    // The item kinds' templates, dropped in turn.
    std::vector<engine::Ref<engine::SceneObject>> items;
    float interval = 0.7f;
    float height = 2.2f;
    // How far from a pan's centre an item may start, across and along the pan.
    float spread = 0.35f;
    // The chance that an item falls on the lighter pan.
    float lighterPanChance = 0.62f;
    float restartDelay = 4.0f;
    // How far below the scale's origin an item lies on the ground, and how long it lies there (in
    // seconds of game time) before it is taken away.
    float fallenDepth = 1.0f;
    float clearAfter = 2.0f;

    // The items dropped since the present scale came.
    int Dropped() const { return dropped_; }
    // The dropped items still in play.
    int InPlay() const { return static_cast<int>(inPlay_.size()); }

    // Tells the scale that its level is there, as the level flow does in the game.
    void Start() override;
    void Update() override;

private:
    void Drop(ScaleController& target);
    void Restart(ScaleController& fallen);
    // Takes away the items that have lain on the ground long enough.
    void ClearFallen(const ScaleController& target);

    struct Thrown {
        engine::Ref<engine::SceneObject> item;
        float onGround = 0.0f;  // how long it has lain there
    };
    std::vector<Thrown> inPlay_;
    int dropped_ = 0;
    float nextDrop_ = 0.0f;
    float sinceFail_ = 0.0f;
    std::size_t nextKind_ = 0;
};
