/*
 * Makes tweens and sequences and edits them through small handles: a handle carries a slot number
 * and a serial, while the state itself sits in the TweenManager's slots and details. The factories
 * have the manager build a tween of some Kind and fill in its slot and detail from a lambda.
 * Settings go through Edit, which resolves the handle, changes the state and then has the manager
 * refresh that slot. Sequences pass child tweens to the manager's Place. Factories get the manager
 * from Current; calls on existing handles use Find and do nothing when it gives null.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Factories ---------------------------------------------------------------------------------------

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                const Object* owner) {
    // Checked before Build, so a refused call leaves no half-made tween behind.
    if (!getter || !setter) throw std::invalid_argument("A float tween needs both a getter and a setter");
    TweenManager& manager = TweenManager::Current();
    // The lambda captures the parameters by reference and moves the getter out of them, so it has
    // to run before Build returns.
    const Tween tween = manager.Build(TweenManager::Kind::Float, nullptr, duration, owner,
                                      [&](TweenManager::Slot& slot, TweenManager::Detail& detail) {
                                          slot.to = end;
                                          detail.getter = std::move(getter);
                                      });
    // The setter is stored in a second step because setters_ is indexed by slot number, which the
    // build lambda isn't given and only the finished handle tells.
    if (TweenManager::Slot* slot = manager.Resolve(tween)) {
        std::function<void(float)>& kept = manager.setters_[tween.slot_];
        kept = std::move(setter);
        // The slot points at the manager's own copy of the setter, not at the parameter, which
        // dies on return. That entry must therefore keep its address for as long as the tween may
        // write.
        slot->target = &kept;
        slot->writes = TweenManager::Writes::Function;
    }
    return tween;
}

// Takes plain function pointers and an object address instead of std::function, so nothing goes
// into setters_. The write function sits in the slot and the read function in the detail. The
// object is not owned and must outlive the tween's use of it.
Tween Tween::ToMembers(void* object, float (*read)(const void*), void (*write)(void*, float), float end,
                       float duration, const Object* owner) {
    return TweenManager::Current().Build(TweenManager::Kind::Float, nullptr, duration, owner,
                                         [&](TweenManager::Slot& slot, TweenManager::Detail& detail) {
                                             slot.to = end;
                                             slot.target = object;
                                             slot.write = write;
                                             slot.writes = TweenManager::Writes::Member;
                                             detail.read = read;
                                         });
}

// Keeps the address of the float itself, so the variable must stay alive and in place while the
// tween can write to it. `writes` is left as Build set it, unlike in the two forms above.
Tween Tween::To(float& target, float end, float duration, const Object* owner) {
    return TweenManager::Current().Build(TweenManager::Kind::Float, nullptr, duration, owner,
                                         [&](TweenManager::Slot& slot, TweenManager::Detail&) {
                                             slot.to = end;
                                             slot.target = &target;
                                         });
}

Tween Tween::Move(Transform& target, const Vector3& position, float duration) {
    return TweenManager::Current().MakeOn(TweenManager::Kind::Position, target, duration, position);
}

Tween Tween::MoveLocal(Transform& target, const Vector3& position, float duration) {
    return TweenManager::Current().MakeOn(TweenManager::Kind::LocalPosition, target, duration, position);
}

Tween Tween::Rotate(Transform& target, const Vector3& eulerAngles, float duration) {
    return TweenManager::Current().MakeOn(TweenManager::Kind::Rotation, target, duration, eulerAngles);
}

Tween Tween::RotateLocal(Transform& target, const Vector3& eulerAngles, float duration) {
    return TweenManager::Current().MakeOn(TweenManager::Kind::LocalRotation, target, duration, eulerAngles);
}

Tween Tween::Scale(Transform& target, const Vector3& scale, float duration) {
    return TweenManager::Current().MakeOn(TweenManager::Kind::Scale, target, duration, scale);
}

// Uniform scale: 2 becomes a tween to {2, 2, 2}.
Tween Tween::Scale(Transform& target, float scale, float duration) {
    return Scale(target, Vector3{scale, scale, scale}, duration);
}

Tween Tween::PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return TweenManager::Current().MakeOn(TweenManager::Kind::PunchScale, target, duration, punch, vibrato, elasticity);
}

Tween Tween::PunchPosition(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return TweenManager::Current().MakeOn(TweenManager::Kind::PunchPosition, target, duration, punch, vibrato, elasticity);
}

// Uses Build directly, since MakeOn's arguments here have no place for the jump's power and count.
Tween Tween::Jump(Transform& target, const Vector3& end, float jumpPower, int numJumps, float duration) {
    return TweenManager::Current().Build(TweenManager::Kind::Jump, &target, duration, nullptr,
                                         [&](TweenManager::Slot&, TweenManager::Detail& detail) {
                                             detail.to = end;
                                             detail.jumpPower = jumpPower;
                                             // At least one jump is made: 0 or -3 gives 1, and 4
                                             // stays 4.
                                             detail.jumps = std::max(1, numJumps);
                                         });
}

// The wait is the tween's duration and the call is its completion callback. Setting OnComplete on
// the returned handle therefore replaces the call rather than adding to it.
Tween Tween::DelayedCall(float seconds, std::function<void()> call, const Object* owner, bool unscaled) {
    return TweenManager::Current().Build(TweenManager::Kind::Call, nullptr, seconds, owner,
                                         [&](TweenManager::Slot& slot, TweenManager::Detail& detail) {
                                             slot.unscaled = unscaled;
                                             detail.onComplete = std::move(call);
                                         });
}

// Returns 0 when there is no manager, as there is then nothing to kill.
int Tween::KillById(std::string_view id, bool complete) {
    TweenManager* manager = TweenManager::Find();
    return manager ? manager->KillById(id, complete) : 0;
}

// Settings ----------------------------------------------------------------------------------------

template <class F>
Tween& Tween::Edit(F&& edit) {
    // A handle that no longer resolves is skipped silently, so chained settings on a finished
    // tween have no effect. Refresh runs after the edit so that it sees the new values; an edit
    // that throws skips it, and so should throw before changing anything.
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
        detail.overshoot = overshoot;
        // Drops a custom curve set earlier, so that the last SetEase call decides.
        detail.hasCurve = false;
        detail.curve = nullptr;
    });
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
    return Edit([&](TweenManager&, TweenManager::Slot&, TweenManager::Detail& detail) {
        // The flag must be read before the move on the next line, which leaves `curve` in an
        // unspecified state. An empty function clears the flag, and slot.ease keeps its earlier
        // value.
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
        // Written as a test for greater than zero so that NaN, like a negative delay, becomes 0.
        detail.delay = seconds > 0.0f ? seconds : 0.0f;
    });
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    return Edit([&](TweenManager&, TweenManager::Slot& slot, TweenManager::Detail& detail) {
        // Thrown before any field changes, so the tween keeps its earlier loop settings.
        if (loops < 0 && slot.inSequence) throw std::invalid_argument("A tween in a sequence cannot loop for ever");
        // Any negative count is stored as -1, meaning endless, and 0 counts as one run: -5 gives
        // -1, 0 gives 1, 3 gives 3.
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
        // Set before the callback is moved away; passing an empty function turns updates off
        // again.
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
    const Tween tween = TweenManager::Current().Build(
        TweenManager::Kind::Sequence, nullptr, 0.0f, owner,
        [](TweenManager::Slot& slot, TweenManager::Detail&) { slot.ease = Ease::Linear; });
    // Wraps the same slot and serial, so the sequence is an ordinary tween to the manager and the
    // settings above work on it.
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

// The only one of the three placements that passes a time of its own; Append and Join pass 0.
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
    // Checked before building, because a call tween made for a sequence that can't take it would
    // be left standing on its own.
    if (!manager || !manager->Open(*this)) return *this;
    // The callback becomes a child of zero length that runs it on completion, so it takes a place
    // in the order without adding time.
    const Tween call = manager->Build(TweenManager::Kind::Call, nullptr, 0.0f, nullptr,
                                      [&](TweenManager::Slot&, TweenManager::Detail& detail) {
                                          detail.onComplete = std::move(callback);
                                      });
    manager->Place(*this, call, TweenManager::Placement::Append, 0.0f);
    return *this;
}

} // namespace engine
