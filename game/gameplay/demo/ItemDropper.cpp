/*
 * Runs the demo as a loop of dropping items, waiting after the scale has finished, and replacing
 * it. Each Update clears fallen items, then either counts toward the restart or toward the next
 * drop. Drop adds to `inPlay_`, while ClearFallen and Restart empty it. A scale must be told that
 * its level is there before it can react to a fail: Start does this for the first one, Restart for
 * its successors.
 */
#include "game/gameplay/demo/ItemDropper.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/runtime/Clock.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/ScaleController.h"

void ItemDropper::Bind(engine::TypeBuilder<ItemDropper>& type) {
    type.Field("scale", &ItemDropper::scale)
        .Field("scaleTemplate", &ItemDropper::scaleTemplate)
        .Field("items", &ItemDropper::items)
        .Field("interval", &ItemDropper::interval)
        .Field("height", &ItemDropper::height)
        .Field("spread", &ItemDropper::spread)
        .Field("lighterPanChance", &ItemDropper::lighterPanChance)
        .Field("restartDelay", &ItemDropper::restartDelay)
        .Field("fallenDepth", &ItemDropper::fallenDepth)
        .Field("clearAfter", &ItemDropper::clearAfter);
}

void ItemDropper::Start() {
    // An unset scale passes quietly here; the first Update throws for it.
    if (ScaleController* target = scale.Get()) target->OnSceneLoadComplete();
}

void ItemDropper::Update() {
    ScaleController* target = scale.Get();
    if (!target) throw engine::MissingReference("ItemDropper '" + GetName() + "': the reference 'scale' is not set");
    // Comes before the finish test so that items on the ground are also cleared during the restart
    // wait.
    ClearFallen(*target);
    if (target->finish) {
        sinceFail_ += engine::Time::DeltaTime();
        if (sinceFail_ >= restartDelay) Restart(*target);
        return;
    }
    nextDrop_ -= engine::Time::DeltaTime();
    if (nextDrop_ > 0.0f) return;
    // Adding rather than assigning keeps the overshoot: with 0.1 left, a frame of 0.3 gives -0.2,
    // and the next drop is due in 0.5 rather than 0.7. At most one item falls per frame.
    nextDrop_ += interval;
    Drop(*target);
}

void ItemDropper::Drop(ScaleController& target) {
    // Must precede the modulo below, which is undefined for a size of zero.
    if (items.empty()) throw std::out_of_range("ItemDropper '" + GetName() + "': 'items' is empty");
    if (target.Cubbies.size() < 2 || !target.Cubbies[0] || !target.Cubbies[1])
        throw engine::MissingReference("ItemDropper '" + GetName() + "': the scale has not two pans");
    // Three kinds come as 0, 1, 2, 0 and so on; Restart leaves the counter alone, so the sequence
    // carries on with the fresh scale.
    const engine::SceneObject* kind = items[nextKind_++ % items.size()].Get();
    if (!kind) throw engine::MissingReference("ItemDropper '" + GetName() + "': an entry of 'items' is not set");
    // Equal masses count pan 0 as the lighter. With masses 2 and 5 and a chance of 0.62, a draw of
    // 0.5 picks pan 0 and a draw of 0.8 picks pan 1.
    const int lighter = target.Cubbies[0]->TotalMass <= target.Cubbies[1]->TotalMass ? 0 : 1;
    const int pan = engine::Random::Value() < lighterPanChance ? lighter : 1 - lighter;
    const engine::Vector3 above = target.Cubbies[pan]->GetTransform().GetPosition() +
                                  engine::Vector3(engine::Random::Range(-spread, spread), height,
                                                  engine::Random::Range(-spread, spread));
    engine::SceneObject* item = engine::World::Current().Clone(*kind);
    item->GetTransform().SetPosition(above);
    item->GetTransform().SetEulerAngles({0.0f, engine::Random::Range(0.0f, 360.0f), 0.0f});
    inPlay_.push_back({item});
    ++dropped_;
}

void ItemDropper::ClearFallen(const ScaleController& target) {
    // Measured from the scale's present height: at y 1.5 with a depth of 1, anything below 0.5
    // counts as on the ground.
    const float ground = target.GetTransform().GetPosition().y - fallenDepth;
    const float delta = engine::Time::DeltaTime();
    std::erase_if(inPlay_, [&](Thrown& dropped) {
        engine::SceneObject* item = dropped.item.Get();
        // An item destroyed by other means only leaves the list.
        if (!item) return true;
        // The time must be unbroken: a single frame back above the ground level sets it to zero.
        dropped.onGround = item->GetTransform().GetPosition().y < ground ? dropped.onGround + delta : 0.0f;
        if (dropped.onGround < clearAfter) return false;
        engine::Object::Destroy(item);
        return true;
    });
}

void ItemDropper::Restart(ScaleController& fallen) {
    const engine::SceneObject* original = scaleTemplate.Get();
    // Tested before anything is created or destroyed, so a missing template leaves the old scale
    // as it was.
    if (!original)
        throw engine::MissingReference("ItemDropper '" + GetName() + "': the reference 'scaleTemplate' is not set");
    engine::Transform& old = fallen.GetTransform();
    // The clone is made and posed while the old scale still exists, since its parent and local
    // pose are read from there.
    engine::SceneObject* fresh = engine::World::Current().Clone(*original, old.GetParent());
    fresh->GetTransform().SetLocalPosition(old.GetLocalPosition());
    fresh->GetTransform().SetLocalRotation(old.GetLocalRotation());
    // Finish detached these parts from the scale, so destroying the scale's object would leave
    // them lying about.
    for (const engine::Ref<engine::Rigidbody>& part : fallen.Fallings)
        if (part) engine::Object::Destroy(&part->GetSceneObject());
    for (const Thrown& dropped : inPlay_)
        if (engine::SceneObject* item = dropped.item.Get()) engine::Object::Destroy(item);
    engine::Object::Destroy(&fallen.GetSceneObject());
    // Logged before the count is reset below.
    engine::Log::Info(
        fmt::format("ItemDropper: the scale tipped after {} items; a fresh scale takes its place", dropped_));
    inPlay_.clear();
    dropped_ = 0;
    sinceFail_ = 0.0f;
    // A fresh scale gets a full interval before its first item, whereas the first scale gets one
    // at once, `nextDrop_` starting at 0.
    nextDrop_ = interval;
    scale = fresh->GetComponent<ScaleController>();
    // The level flow told the first scale that its level is there; the dropper tells this one.
    scale->OnSceneLoadComplete();
}
