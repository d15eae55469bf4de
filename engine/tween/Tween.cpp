#include "engine/tween/Tween.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Factories ---------------------------------------------------------------------------------------

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                const Object* owner) {
    if (!getter || !setter) throw std::invalid_argument("A float tween needs both a getter and a setter");
    TweenManager& manager = TweenManager::Current();
    const Tween tween = manager.Make(TweenManager::Kind::Float, duration, owner);
    if (TweenManager::Slot* slot = manager.Resolve(tween)) {
        slot->to = end;
        slot->setter = std::move(setter);
        manager.details_[tween.slot_].getter = std::move(getter);
    }
    return tween;
}

Tween Tween::Move(Transform& target, const Vector3& position, float duration) {
    TweenManager& manager = TweenManager::Current();
    const Tween tween = manager.MakeOn(TweenManager::Kind::Position, target, duration);
    if (manager.Resolve(tween)) manager.details_[tween.slot_].to = position;
    return tween;
}

Tween Tween::MoveLocal(Transform& target, const Vector3& position, float duration) {
    TweenManager& manager = TweenManager::Current();
    const Tween tween = manager.MakeOn(TweenManager::Kind::LocalPosition, target, duration);
    if (manager.Resolve(tween)) manager.details_[tween.slot_].to = position;
    return tween;
}

Tween Tween::Rotate(Transform& target, const Vector3& eulerAngles, float duration) {
    TweenManager& manager = TweenManager::Current();
    const Tween tween = manager.MakeOn(TweenManager::Kind::Rotation, target, duration);
    if (manager.Resolve(tween)) manager.details_[tween.slot_].toRotation = Quaternion::Euler(eulerAngles);
    return tween;
}

Tween Tween::RotateLocal(Transform& target, const Vector3& eulerAngles, float duration) {
    TweenManager& manager = TweenManager::Current();
    const Tween tween = manager.MakeOn(TweenManager::Kind::LocalRotation, target, duration);
    if (manager.Resolve(tween)) manager.details_[tween.slot_].toRotation = Quaternion::Euler(eulerAngles);
    return tween;
}

Tween Tween::Scale(Transform& target, const Vector3& scale, float duration) {
    TweenManager& manager = TweenManager::Current();
    const Tween tween = manager.MakeOn(TweenManager::Kind::Scale, target, duration);
    if (manager.Resolve(tween)) manager.details_[tween.slot_].to = scale;
    return tween;
}

Tween Tween::Scale(Transform& target, float scale, float duration) {
    return Scale(target, Vector3{scale, scale, scale}, duration);
}

Tween Tween::MakePunch(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity,
                      bool scale) {
    TweenManager& manager = TweenManager::Current();
    const Tween tween =
        manager.MakeOn(scale ? TweenManager::Kind::PunchScale : TweenManager::Kind::PunchPosition, target, duration);
    if (manager.Resolve(tween)) {
        TweenManager::Detail& detail = manager.details_[tween.slot_];
        detail.punch = punch;
        detail.vibrato = vibrato;
        detail.elasticity = Mathf::Clamp01(elasticity);
    }
    return tween;
}

Tween Tween::PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return MakePunch(target, punch, duration, vibrato, elasticity, true);
}

Tween Tween::PunchPosition(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return MakePunch(target, punch, duration, vibrato, elasticity, false);
}

Tween Tween::Jump(Transform& target, const Vector3& end, float jumpPower, int numJumps, float duration) {
    TweenManager& manager = TweenManager::Current();
    const Tween tween = manager.MakeOn(TweenManager::Kind::Jump, target, duration);
    if (manager.Resolve(tween)) {
        TweenManager::Detail& detail = manager.details_[tween.slot_];
        detail.to = end;
        detail.jumpPower = jumpPower;
        detail.jumps = std::max(1, numJumps);
    }
    return tween;
}

Tween Tween::DelayedCall(float seconds, std::function<void()> call, const Object* owner, bool unscaled) {
    TweenManager& manager = TweenManager::Current();
    const Tween tween = manager.Make(TweenManager::Kind::Call, seconds, owner);
    if (TweenManager::Slot* slot = manager.Resolve(tween)) {
        slot->unscaled = unscaled;
        manager.details_[tween.slot_].onComplete = std::move(call);
    }
    return tween;
}

int Tween::KillById(std::string_view id, bool complete) {
    TweenManager* manager = TweenManager::Find();
    return manager ? manager->KillById(id, complete) : 0;
}

// Settings ----------------------------------------------------------------------------------------

template <class F>
Tween& Tween::Edit(F&& edit) {
    if (TweenManager* manager = TweenManager::Find())
        if (TweenManager::Slot* slot = manager->Resolve(*this)) {
            edit(*manager, *slot, manager->details_[slot_]);
            manager->Refresh(slot_);
        }
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    return Edit([&](TweenManager&, TweenManager::Slot& slot, TweenManager::Detail& detail) {
        slot.ease = ease;
        slot.overshoot = overshoot;
        detail.hasCurve = false;
        detail.curve = nullptr;
    });
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
    return Edit([&](TweenManager&, TweenManager::Slot&, TweenManager::Detail& detail) {
        detail.hasCurve = static_cast<bool>(curve);
        detail.curve = std::move(curve);
    });
}

Tween& Tween::SetId(std::string_view id) {
    return Edit([&](TweenManager& manager, TweenManager::Slot&, TweenManager::Detail& detail) {
        detail.id = manager.Intern(id);
    });
}

Tween& Tween::SetDelay(float seconds) {
    return Edit([&](TweenManager&, TweenManager::Slot&, TweenManager::Detail& detail) {
        detail.delay = seconds > 0.0f ? seconds : 0.0f;
    });
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    return Edit([&](TweenManager&, TweenManager::Slot& slot, TweenManager::Detail& detail) {
        if (loops < 0 && slot.inSequence) throw std::invalid_argument("A tween in a sequence cannot loop for ever");
        detail.loops = loops < 0 ? -1 : std::max(loops, 1);
        detail.loopType = type;
    });
}

Tween& Tween::SetUnscaled(bool unscaled) {
    return Edit([&](TweenManager&, TweenManager::Slot& slot, TweenManager::Detail&) { slot.unscaled = unscaled; });
}

Tween& Tween::SetSnapping(bool snapping) {
    return Edit([&](TweenManager&, TweenManager::Slot&, TweenManager::Detail& detail) { detail.snapping = snapping; });
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    return Edit([&](TweenManager&, TweenManager::Slot&, TweenManager::Detail& detail) {
        detail.hasUpdate = static_cast<bool>(callback);
        detail.onUpdate = std::move(callback);
    });
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    return Edit([&](TweenManager&, TweenManager::Slot&, TweenManager::Detail& detail) {
        detail.onComplete = std::move(callback);
    });
}

bool Tween::IsActive() const {
    TweenManager* manager = TweenManager::Find();
    return manager && manager->Resolve(*this);
}

void Tween::Kill(bool complete) {
    if (TweenManager* manager = TweenManager::Find()) manager->KillHandle(*this, complete);
}

// Sequences ---------------------------------------------------------------------------------------

Sequence Sequence::Create(const Object* owner) {
    TweenManager& manager = TweenManager::Current();
    const Tween tween = manager.Make(TweenManager::Kind::Sequence, 0.0f, owner);
    if (TweenManager::Slot* slot = manager.Resolve(tween)) slot->ease = Ease::Linear;
    return Sequence(tween.slot_, tween.serial_);
}

Sequence& Sequence::Append(Tween tween) {
    if (TweenManager* manager = TweenManager::Find()) manager->Place(*this, tween, TweenManager::Placement::Append, 0.0f);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (TweenManager* manager = TweenManager::Find()) manager->Place(*this, tween, TweenManager::Placement::Join, 0.0f);
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
    if (TweenManager* manager = TweenManager::Find())
        manager->Place(*this, tween, TweenManager::Placement::Insert, seconds);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenManager* manager = TweenManager::Find()) manager->AppendInterval(*this, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenManager* manager = TweenManager::Find();
    if (!manager || !manager->Open(*this)) return *this;
    const Tween call = manager->Make(TweenManager::Kind::Call, 0.0f, nullptr);
    manager->details_[call.slot_].onComplete = std::move(callback);
    manager->Place(*this, call, TweenManager::Placement::Append, 0.0f);
    return *this;
}

} // namespace engine
