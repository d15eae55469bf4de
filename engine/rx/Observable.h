#pragma once
// Reactive timers: streams of ticks delivered on the main thread in the frame's timer step.
//
//     Subscription s = Observable::Timer(0.5f).Subscribe([](std::int64_t) { Explode(); }).AddTo(*sceneObject);
//     Observable::EveryUpdate().TakeUntilDisable(*this).Subscribe([this](std::int64_t) { Swing(); });
//
// Timers count scaled game time, so they stand still at time scale 0; the per-frame stream ticks once
// every frame whatever the time scale. Nothing subscribed during a frame ticks before the next frame.
// A stream ends when its subscription is disposed, when the object it was added to is destroyed, or,
// with TakeUntilDisable, when that component is disabled, deactivated or destroyed. A tick handler
// that throws is logged and the stream goes on.

#include <cstdint>
#include <functional>

#include "engine/core/Object.h"

namespace engine {

class Component;
class RxScheduler;

// A running stream's handle. Copies refer to the same stream; a stale one reads as disposed and
// disposing it again does nothing.
class Subscription {
public:
    // A handle to no stream; it reads as disposed.
    Subscription() = default;

    // Ends the stream: its handler is not called again.
    void Dispose() const;
    // True once the stream has ended: disposed, its one-shot timer fired, or its owner gone.
    bool IsDisposed() const;
    // Ties the stream to `owner`, so that destroying the owner disposes it; an owner already
    // destroyed disposes it at once. Returns this subscription.
    Subscription AddTo(const Object& owner) const;

    friend bool operator==(const Subscription&, const Subscription&) = default;

private:
    friend class RxScheduler;
    Subscription(std::uint32_t slot, std::uint64_t serial) : slot_(slot), serial_(serial) {}

    std::uint32_t slot_ = 0;
    std::uint64_t serial_ = 0;  // unique across apps, so a handle from an ended app never matches
};

// A description of a timed stream; nothing runs until it is subscribed.
class Observable {
public:
    // One tick (0) once `dueSeconds` of game time have passed.
    static Observable Timer(float dueSeconds);
    // A tick every `periodSeconds` of game time (0, 1, 2, ...), the first after one period. At most
    // one tick a frame: a frame longer than the period drops the ticks it missed.
    static Observable Interval(float periodSeconds);
    // A tick every frame (0, 1, 2, ...).
    static Observable EveryUpdate();

    // The same stream, ending when `component` is next disabled, deactivated or destroyed.
    Observable TakeUntilDisable(const Component& component) const;

    // Starts the stream on the running app; `onNext` receives each tick. Throws std::logic_error when
    // no app runs.
    Subscription Subscribe(std::function<void(std::int64_t)> onNext) const;

private:
    friend class RxScheduler;
    enum class Kind { Timer, Interval, EveryUpdate };
    Observable(Kind kind, float seconds) : kind_(kind), seconds_(seconds) {}

    Kind kind_;
    float seconds_;
    ObjectId until_;  // the component whose disabling ends the stream; none when zero
};

} // namespace engine
