#pragma once
// CollectableItem: a throwable item. Its object also carries a physics body, a collider and the tag
// "Throwable"; its kind's data gives the mass a pan counts.
//
// An item is free (dynamic, unparented), in a pan (counted, riding along with the pan, frozen after
// a while; see Cubbie), or flying to a slot (SetNewPos: dynamic, unparented, tweened, with Over
// repeating for as long as it exists).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/CollectableData.h"

namespace engine {
class Rigidbody;
}

class CollectableItem final : public engine::Component {
    ENGINE_OBJECT(CollectableItem, engine::Component, "CollectableItem")

public:
    static void Bind(engine::TypeBuilder<CollectableItem>& type);

    // How long the flight to a slot takes, in seconds of game time.
    static constexpr float kFlightSeconds = 0.7f;

    // The item kind (authored).
    engine::Ref<CollectableData> collectableData;

    // Sends the item flying to the slot `pos` after `delay` seconds of real time: the body turns
    // dynamic, the item leaves its parent and moves and turns to the slot's world pose over 0.7 s.
    // Over starts 0.2 to 0.4 s of game time from now. A slot destroyed before the delay is over
    // leaves the item where it is.
    void SetNewPos(engine::Transform& pos, float delay);
    // Makes the body dynamic and the collider enabled, and calls itself again 0.15 to 0.22 s later.
    void Over();

    // The items enabled now, in any world, in the order they were enabled: the HUD looks at each of
    // them every frame, which a walk over the whole scene would cost far more than.
    static const std::vector<CollectableItem*>& Enabled() { return enabled_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Cubbie;

    engine::Rigidbody& Body() const;

    // The pending freeze of the pan the item lies in; a pan kills it when the item leaves.
    engine::Tween freeze;

    static inline std::vector<CollectableItem*> enabled_;
};
