/*
 * Turns the collider that arrives into a list of items and sends each one to a slot. Carried goes
 * from the player to its scale to the two pans and throws at the first that is absent. Cargo and
 * OnTriggerEnter both cut its list to the number of slots, so the query names the items an arrival
 * would send.
 */
#include "game/gameplay/BoatController.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/ScaleController.h"
#include "quorvel/movement/PlayerController.h"

void BoatController::Bind(engine::TypeBuilder<BoatController>& type) { type.Field("Poses", &BoatController::Poses); }

std::vector<CollectableItem*> BoatController::Carried(engine::Collider& other) const {
    auto* player = other.GetComponent<DORadizi::Gameplay::Player::PlayerController>();
    if (!player)
        throw engine::MissingReference(
            fmt::format("BoatController \"{}\": the player \"{}\" has no PlayerController", GetName(), other.GetName()));
    ScaleController* scale = player->Scale<ScaleController>();
    if (!scale)
        throw engine::MissingReference(
            fmt::format("BoatController \"{}\": the player \"{}\" carries no scale", GetName(), other.GetName()));
    // The size is tested first so that indexing pans 0 and 1 is valid.
    if (scale->Cubbies.size() < 2 || !scale->Cubbies[0] || !scale->Cubbies[1])
        throw engine::MissingReference(fmt::format("BoatController \"{}\": the scale has not two pans", GetName()));

    std::vector<CollectableItem*> items;
    // An item that no longer exists leaves no gap: A, a destroyed item and B in pan 0 with C in
    // pan 1 give A, B, C.
    for (std::size_t pan = 0; pan < 2; ++pan)
        for (const engine::Ref<CollectableItem>& item : scale->Cubbies[pan]->Items)
            if (CollectableItem* live = item.Get()) items.push_back(live);

    return items;
}

std::vector<CollectableItem*> BoatController::Cargo(engine::Collider& other) const {
    std::vector<CollectableItem*> items = Carried(other);
    // Without the size test, resize would pad a short list with null pointers.
    if (items.size() > Poses.size()) items.resize(Poses.size());
    return items;
}

void BoatController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    std::vector<CollectableItem*> items = Carried(other);
    if (items.size() > Poses.size()) {
        // Logged before the trim, while the full count is known: 7 items and 5 slots report 2
        // staying.
        engine::Log::Warning(fmt::format("BoatController \"{}\": {} items but {} slots; {} stay in their pans",
                                         GetName(), items.size(), Poses.size(), items.size() - Poses.size()));
        items.resize(Poses.size());
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        engine::SceneObject* slot = Poses[i].Get();
        if (!slot) throw engine::MissingReference(fmt::format("BoatController \"{}\": slot {} is not set", GetName(), i));
        items[i]->SetNewPos(slot->GetTransform(), kFlightDelay);
    }
}
