/*
 * A throwable item touching the water is first looked up among the items the pans have counted. If
 * a pan with a scale holds it, the items of that scale's pans are gathered and each goes through
 * Splash, which detaches, frees, lifts and throws it. Otherwise the single item is thrown from
 * where it is, provided its body is already loose.
 */
#include "game/gameplay/FordSplash.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/ScaleController.h"
#include "game/gameplay/WaterFloating.h"

namespace {
// How far an item is lifted to leave its pan's volume (0.67 m above the pan's floor at most) at once.
constexpr float kClearOfPan = 0.75f;
} // namespace

void FordSplash::Bind(engine::TypeBuilder<FordSplash>& type) {
    type.Field("lift", &FordSplash::lift).Field("spread", &FordSplash::spread);
}

void FordSplash::Splash(CollectableItem& item, bool clear) const {
    engine::Transform& placed = item.GetTransform();
    // Detaching comes before the body check, so an item without a body still leaves its parent but
    // gets no throw.
    placed.SetParent(nullptr);
    engine::Rigidbody* body = item.GetComponent<engine::Rigidbody>();
    if (!body) return;
    body->SetKinematic(false);
    if (clear) {
        placed.SetPosition(placed.GetPosition() + engine::Vector3::up * kClearOfPan);
        // Speed is cleared so that lifted items start the throw from rest, whatever motion they
        // had before.
        body->SetVelocity(engine::Vector3::zero);
    }
    const engine::Vector3 right = GetTransform().Right();
    // The sign of the offset along `right` picks the side: 0.4 to the left gives -1, and dead
    // centre counts as right. With the default values the left item gains 5 up and 1.5 leftward.
    const float side = engine::Vector3::Dot(placed.GetPosition() - GetTransform().GetPosition(), right) < 0.0f ? -1.0f : 1.0f;
    body->AddForce(engine::Vector3::up * lift + right * (side * spread), engine::ForceMode::VelocityChange);
}

void FordSplash::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Throwable")) return;
    const WaterFloating* water = GetComponent<WaterFloating>();
    if (!water || water->passed) return;
    CollectableItem* item = other.GetComponent<CollectableItem>();
    if (!item) return;
    // The pan that counts it, if any: its scale's whole load goes.
    const engine::Ref<CollectableItem> reached(item);
    for (Cubbie* pan : engine::World::Current().FindObjectsOfType<Cubbie>()) {
        if (std::find(pan->Items.begin(), pan->Items.end(), reached) == pan->Items.end()) continue;
        const ScaleController* scale = pan->scaleController.Get();
        // A pan without a scale has no load to gather, so its item falls through to the
        // single-item case below.
        if (!scale) break;
        // The load is collected before the first throw, so no item is moved while the pans' lists
        // are being walked.
        std::vector<CollectableItem*> load;
        for (const engine::Ref<Cubbie>& each : scale->Cubbies)
            if (const Cubbie* cubbie = each.Get())
                for (const engine::Ref<CollectableItem>& carried : cubbie->Items)
                    if (CollectableItem* loaded = carried.Get()) load.push_back(loaded);
        for (CollectableItem* loaded : load) Splash(*loaded, true);
        return;
    }
    // A kinematic item is still held by something, so it is left as it is.
    if (engine::Rigidbody* body = item->GetComponent<engine::Rigidbody>(); body && !body->IsKinematic())
        Splash(*item, false);
}
