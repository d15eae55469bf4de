#pragma once
// Tweens: values animated over time by the app's tween manager, each reached through a small handle.
//
//     Tween::To(tilt, 30.0f, 0.2f, this).SetId("Lol");
//     Tween::To([this] { return Volume(); }, [this](float v) { SetVolume(v); }, 0.0f, 0.5f, this);
//     Tween punch = Tween::PunchScale(buttonTransform, {0.1f, 0.1f, 0.1f}, 0.3f, 6, 1.0f).SetUnscaled();
//     punch.Kill(true);  // jumps to the end value and runs the completion callback once
//
// A tween first moves in the first frame that begins after it was made, once its delay has run out;
// its start value is read then. Tweens step in the order they were made, so of two tweens of one value
// the one made later has the last word. Scaled tweens advance by the frame's game time and stand still at
// time scale 0; unscaled ones advance by real time. Every tween may have an owner (transform tweens:
// the transform's scene object): when the owner is destroyed the tween is killed without completing
// and none of its callbacks runs again. A component given as owner covers its scene object too, since
// the components die with it. Callbacks that throw are logged and the tween goes on; a getter, setter
// or curve that throws ends its tween.
//
// The ease is kDefaultEase (OutQuad) unless set. Punches and jumps shape their own motion and let the
// ease reshape its timing; sequences run their timeline linearly unless given an ease.
//
// A handle stays safe after its tween is gone: it then reads as inactive and every call on it does
// nothing, so killing twice, or killing a tween of an app that has ended, is harmless.

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class Transform;
class TweenManager;

// How a tween with more than one loop plays them: each from the start again, back and forth, or each
// going on from where the last ended (float and vector tweens; others restart).
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

class Tween {
public:
    // A handle to no tween.
    Tween() = default;

    // A float read through `getter` at the start and written through `setter` on every step, going
    // to `end` over `duration` seconds. Give the object whose field the setter writes as `owner`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                    const Object* owner = nullptr);
    // The float `target` itself, read at the start and written on every step with no call between:
    // the cheapest tween there is. `target` must outlive the tween; give its object as `owner`.
    static Tween To(float& target, float end, float duration, const Object* owner = nullptr);
    // A float read through the member `Getter` of `object` at the start and written through its member
    // `Setter` on every step, called directly rather than through a function object: the setter path
    // for code that runs many tweens.
    //     Tween::To<&CanvasGroup::GetAlpha, &CanvasGroup::SetAlpha>(group, 0.0f, 0.3f);
    // The tween is owned by `object` when it is one of the engine's objects, else by `owner`.
    template <auto Getter, auto Setter, class T>
    static Tween To(T& object, float end, float duration, const Object* owner = nullptr) {
        if constexpr (std::is_base_of_v<Object, T>) owner = &object;
        return ToMembers(
            &object, [](const void* of) -> float { return (static_cast<const T*>(of)->*Getter)(); },
            [](void* of, float value) { (static_cast<T*>(of)->*Setter)(value); }, end, duration, owner);
    }
    // The transform's world position / local position to `position`.
    static Tween Move(Transform& target, const Vector3& position, float duration);
    static Tween MoveLocal(Transform& target, const Vector3& position, float duration);
    // The transform's world / local rotation to the Euler angles, turning the shortest way.
    static Tween Rotate(Transform& target, const Vector3& eulerAngles, float duration);
    static Tween RotateLocal(Transform& target, const Vector3& eulerAngles, float duration);
    // The transform's local scale to `scale` (uniform in the second form).
    static Tween Scale(Transform& target, const Vector3& scale, float duration);
    static Tween Scale(Transform& target, float scale, float duration);
    // Pushes the local scale / local position by `punch`, then lets it swing back to rest in `vibrato`
    // oscillations; `elasticity` (0..1) is how far it swings past rest against the push. Ends exactly at rest.
    static Tween PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    static Tween PunchPosition(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    // Moves the world position to `end` in `numJumps` arcs rising `jumpPower` above the straight line;
    // ends exactly at `end`.
    static Tween Jump(Transform& target, const Vector3& end, float jumpPower, int numJumps, float duration);
    // Calls `call` once after `seconds` of scaled (or, with `unscaled`, real) time; it is the tween's completion.
    static Tween DelayedCall(float seconds, std::function<void()> call, const Object* owner = nullptr,
                             bool unscaled = false);

    // Kills every tween of the running app with this identifier; returns how many were running.
    static int KillById(std::string_view id, bool complete = false);

    // Settings, chained on the handle; on a handle to no tween they do nothing.
    // An ease by name, with the overshoot of the back eases.
    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    // An authored curve: maps progress 0..1 to the share of the way; the tween ends on curve(1).
    Tween& SetEase(std::function<float(float)> curve);
    Tween& SetId(std::string_view id);
    Tween& SetDelay(float seconds);
    // `loops` plays in all (-1: for ever; 0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Advance by real time, also while the time scale is 0.
    Tween& SetUnscaled(bool unscaled = true);
    // Round the written values to whole numbers.
    Tween& SetSnapping(bool snapping = true);
    // Called after every step that wrote a value.
    Tween& OnUpdate(std::function<void()> callback);
    // Called once when the tween reaches its end, or is killed with completion.
    Tween& OnComplete(std::function<void()> callback);

    // True while the tween runs (made, not yet finished or killed).
    bool IsActive() const;
    // Ends the tween. With `complete`, it first jumps to its end value and runs its completion once.
    void Kill(bool complete = false);

    friend bool operator==(const Tween&, const Tween&) = default;

private:
    friend class TweenManager;
    friend class Sequence;
    Tween(std::uint32_t slot, std::uint64_t serial) : slot_(slot), serial_(serial) {}
    static Tween ToMembers(void* object, float (*read)(const void*), void (*write)(void*, float), float end,
                           float duration, const Object* owner);
    // Runs `edit` on the live tween's storage; nothing for a stale handle.
    template <class F>
    Tween& Edit(F&& edit);

    std::uint32_t slot_ = 0;
    std::uint64_t serial_ = 0;  // unique across apps, so a stale handle never matches a later tween
};

// A timeline of tweens played as one: killed, looped and timed together. Tweens join it before it
// starts; once in a sequence they follow its clock (scaled or unscaled) rather than their own.
class Sequence : public Tween {
public:
    Sequence() = default;

    // An empty sequence; with an owner, destroying it kills the whole sequence.
    static Sequence Create(const Object* owner = nullptr);

    // Places `tween` at the end of the timeline.
    Sequence& Append(Tween tween);
    // Places `tween` at the start of the last one placed, to run beside it.
    Sequence& Join(Tween tween);
    // Places `tween` at `seconds` from the start.
    Sequence& Insert(float seconds, Tween tween);
    // Lengthens the timeline by `seconds` of nothing.
    Sequence& AppendInterval(float seconds);
    // Calls `callback` when the timeline reaches its present end.
    Sequence& AppendCallback(std::function<void()> callback);

private:
    friend class TweenManager;
    Sequence(std::uint32_t slot, std::uint64_t serial) : Tween(slot, serial) {}
};

} // namespace engine
