/*
 * OnTriggerEnter makes a counted item kinematic, starts two tweens toward its seat and records it
 * in `seated_`. FixedUpdate watches those records: a puller in reach stops the tweens and frees
 * the body, while a record past the freeze time is dropped. OnTriggerExit and a repeated catch
 * both go through Forget, so an item has at most one record. Pan's Cubbie must have counted the
 * item before this component's trigger handler runs.
 */
#include "game/gameplay/PanSeat.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/runtime/Clock.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/ItemForces.h"

namespace {

// The pan's floor top, how far apart seats stand and how high a layer is.
constexpr float kFloorTop = 0.04f;
// Measured from the pan's middle along each axis, so neighbouring seats stand 0.5 apart.
constexpr float kSpread = 0.25f;
constexpr float kLayer = 0.45f;

} // namespace

void PanSeat::Bind(engine::TypeBuilder<PanSeat>& type) { type.Field("seatSeconds", &PanSeat::seatSeconds); }

engine::Vector3 PanSeat::Seat(std::size_t index, float halfHeight) {
    // The first two seats are diagonal opposites, which keeps a pair of items balanced about the
    // pan's middle.
    static const float corners[4][2] = {{-1, 1}, {1, -1}, {1, 1}, {-1, -1}};
    const float* corner = corners[index % 4];
    // Item 5 with a half height of 0.3 takes corner 1 of layer 1: x 0.25, z -0.25 and y 0.04 + 0.3
    // + 0.45 = 0.79.
    return {corner[0] * kSpread, kFloorTop + halfHeight + kLayer * static_cast<float>(index / 4), corner[1] * kSpread};
}

void PanSeat::Start() {
    // Gathered once, so a puller created later is not noticed. One that is destroyed leaves an
    // empty reference, which FixedUpdate tests for.
    for (ObjectPuller* puller : engine::World::Current().FindObjectsOfType<ObjectPuller>(true)) pullers_.emplace_back(puller);
}

void PanSeat::OnTriggerEnter(engine::Collider& other) {
    const Cubbie* pan = GetComponent<Cubbie>();
    CollectableItem* item = other.GetComponent<CollectableItem>();
    if (!pan || !item) return;
    // Only an item the pan has just counted and carries.
    const auto counted = std::find(pan->Items.begin(), pan->Items.end(), engine::Ref<CollectableItem>(item));
    if (counted == pan->Items.end() || item->GetTransform().GetParent() != &GetTransform()) return;
    // Ends any slide left from an earlier catch, so that two tweens never move the same item.
    Forget(item);
    // Half sizes, used when the item has no mesh to measure.
    engine::Vector3 size(0.3f, 0.3f, 0.3f);
    if (const auto* shape = item->GetComponent<engine::MeshFilter>(); shape && shape->GetMesh())
        size = engine::Vector3::Scale(shape->GetMesh()->GetBounds().extents, item->GetTransform().GetLocalScale());
    // Held kinematic so that physics does not work against the slide.
    if (engine::Rigidbody* body = item->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    engine::Transform& placed = item->GetTransform();
    // The position in the pan's list picks the seat, so the order of counting decides the place.
    const auto index = static_cast<std::size_t>(counted - pan->Items.begin());
    seated_.push_back({engine::Ref<CollectableItem>(item), engine::Time::Current().UnscaledTicks(),
                       std::max({size.x, size.y, size.z}),
                       engine::Tween::MoveLocal(placed, Seat(index, size.y), seatSeconds),
                       engine::Tween::RotateLocal(placed, engine::Vector3::zero, seatSeconds)});
}

void PanSeat::OnTriggerExit(engine::Collider& other) { Forget(other.GetComponent<CollectableItem>()); }

void PanSeat::Forget(const CollectableItem* item) {
    for (Seated& seat : seated_)
        if (!seat.item || seat.item.Get() == item) {
            // Tweens are stopped before their records are erased, since nothing here could reach
            // them afterwards. Records whose item no longer exists go too, even when `item` is
            // null.
            seat.move.Kill(false);
            seat.turn.Kill(false);
        }
    std::erase_if(seated_, [item](const Seated& seat) { return !seat.item || seat.item.Get() == item; });
}

void PanSeat::FixedUpdate() {
    const engine::Clock::Ticks now = engine::Time::Current().UnscaledTicks();
    static const engine::Clock::Ticks freeze = engine::Clock::ToTicks(Cubbie::kFreezeSeconds);
    for (std::size_t i = 0; i < seated_.size();) {
        Seated& seat = seated_[i];
        CollectableItem* item = seat.item.Get();
        engine::Rigidbody* body = item ? item->GetComponent<engine::Rigidbody>() : nullptr;
        // Frozen by the pan by now, or gone: nothing pulls it out any more.
        if (!body || now - seat.caught >= freeze) {
            // `i` stays put after an erase, because the next record has moved into this slot.
            seated_.erase(seated_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const engine::Vector3 at = item->GetTransform().GetPosition();
        const int layer = item->GetSceneObject().GetLayer();
        const bool pulled = std::any_of(pullers_.begin(), pullers_.end(), [&](const engine::Ref<ObjectPuller>& puller) {
            return puller && puller->Reaches(at, seat.reach, layer);
        });
        if (!pulled) {
            ++i;
            continue;
        }
        // The slide ends before the body is freed, or the tweens would go on placing an item that
        // the puller's force should move.
        seat.move.Kill(false);
        seat.turn.Kill(false);
        body->SetKinematic(false);
        seated_.erase(seated_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
