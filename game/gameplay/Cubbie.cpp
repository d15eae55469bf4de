/*
 * Keeps a pan's mass total, item list and parenting in step with its trigger volume. Enter and
 * exit mirror each other: both filter through Weighable, change TotalMass and only then ask the
 * scale to recompute. Entering also schedules the freeze, and leaving cancels or undoes it.
 * GetItem takes an item off the list early without touching the total, which drops when the item
 * leaves the volume.
 */
#include "game/gameplay/Cubbie.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/ScaleController.h"

void Cubbie::Bind(engine::TypeBuilder<Cubbie>& type) {
    type.Field("TotalMass", &Cubbie::TotalMass)
        .Field("scaleController", &Cubbie::scaleController)
        .Field("Items", &Cubbie::Items);
}

ScaleController& Cubbie::Scale() const {
    ScaleController* scale = scaleController.Get();
    if (!scale) throw engine::MissingReference("Cubbie '" + GetName() + "': the reference 'scaleController' is not set");
    return *scale;
}

CollectableItem* Cubbie::Weighable(engine::SceneObject& object) const {
    CollectableItem* item = object.GetComponent<CollectableItem>();
    if (!item) {
        engine::Log::Warning("Cubbie '" + GetName() + "': '" + object.GetName() +
                             "' is tagged Throwable but has no CollectableItem; it is not weighed");
        return nullptr;
    }
    if (!item->collectableData) {
        engine::Log::Warning("Cubbie '" + GetName() + "': '" + object.GetName() +
                             "' has no collectableData; it is not weighed");
        return nullptr;
    }
    return item;
}

void Cubbie::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& object = other.GetSceneObject();
    if (!object.CompareTag("Throwable")) return;
    CollectableItem* item = Weighable(object);
    if (!item) return;
    TotalMass += item->collectableData->mass;
    Scale().CalculateBalance();
    Items.emplace_back(item);
    object.GetTransform().SetParent(&GetTransform());
    // The freeze belongs to this stay in the pan: leaving kills it, so a free item never hangs in the air.
    item->freeze.Kill();
    const engine::Ref<engine::Rigidbody> body(item->GetComponent<engine::Rigidbody>());
    // Each entry starts a fresh count: an item that enters at 0 s, leaves at 1 s and returns at
    // 1.5 s freezes at 4 s.
    item->freeze = engine::Tween::DelayedCall(
        kFreezeSeconds,
        [body] {
            if (engine::Rigidbody* frozen = body.Get()) frozen->SetKinematic(true);
        },
        item, true);
}

void Cubbie::OnTriggerExit(engine::Collider& other) {
    engine::SceneObject& object = other.GetSceneObject();
    if (!object.CompareTag("Throwable")) return;
    CollectableItem* item = Weighable(object);
    if (!item) return;
    TotalMass -= item->collectableData->mass;
    Scale().CalculateBalance();
    RemoveOBJ(*item);
    item->freeze.Kill();
    object.GetTransform().SetParent(nullptr);
    // The freeze may already have fired, and killing it does not undo it, so the body is made
    // dynamic here.
    if (engine::Rigidbody* body = item->GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
}

void Cubbie::RemoveOBJ(CollectableItem& other) {
    const auto at = std::find(Items.begin(), Items.end(), engine::Ref<CollectableItem>(&other));
    // An item already taken by GetItem is no longer listed when it leaves the volume, so a miss is
    // normal here.
    if (at != Items.end()) Items.erase(at);
    Items.shrink_to_fit();
    other.GetSceneObject().SetLayer(0);
}

CollectableItem* Cubbie::GetItem() {
    if (Items.empty()) return nullptr;
    // Stays 0 when no listed item is still parented to this pan. If only the middle one of three
    // still rides here, the search from the back stops at 1.
    std::size_t index = 0;
    for (std::size_t i = Items.size(); i-- > 0;) {
        const CollectableItem* item = Items[i].Get();
        if (item && item->GetTransform().GetParent() == &GetTransform()) {
            index = i;
            break;
        }
    }
    CollectableItem* item = Items[index].Get();
    if (!item) {
        // Only the fallback entry can be empty here, since the search accepts live items alone.
        // The dead entry is dropped, so a null result does not mean that the list is empty.
        Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(index));
        Items.shrink_to_fit();
        return nullptr;
    }
    RemoveOBJ(*item);
    return item;
}
