#include "game/gameplay/rewards/BoatRewards.h"

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "game/gameplay/BoatController.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/rewards/LevelRewards.h"

void BoatRewards::Bind(engine::TypeBuilder<BoatRewards>&) {}

void BoatRewards::OnTriggerEnter(engine::Collider& other) {
    // The boat sends the pans' items off at the runner's first arrival; a later one finds them empty.
    if (handedOver_ || !other.CompareTag("Player")) return;
    LevelRewards* rewards = LevelRewards::Find();
    if (!rewards) return;
    const BoatController* boat = GetComponent<BoatController>();
    if (!boat)
        throw engine::MissingReference(fmt::format("BoatRewards \"{}\": there is no BoatController beside it", GetName()));
    handedOver_ = true;
    rewards->HandOver(boat->Cargo(other), GetSceneObject().GetScene(),
                      BoatController::kFlightDelay + CollectableItem::kFlightSeconds);
}
