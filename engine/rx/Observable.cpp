/*
 * Describes timed streams as plain values and passes subscription calls to the current app's
 * RxScheduler, which holds all running state. Handles look the scheduler up with Find, so
 * disposing one after its app has ended does nothing.
 */
#include "engine/rx/Observable.h"

#include "engine/core/Component.h"
#include "engine/rx/RxScheduler.h"

namespace engine {

void Subscription::Dispose() const {
    if (RxScheduler* scheduler = RxScheduler::Find())
        if (scheduler->Resolve(*this)) scheduler->End(slot_);
}

bool Subscription::IsDisposed() const {
    RxScheduler* scheduler = RxScheduler::Find();
    return !scheduler || !scheduler->Resolve(*this);
}

Subscription Subscription::AddTo(const Object& owner) const {
    if (RxScheduler* scheduler = RxScheduler::Find()) scheduler->AddOwner(*this, owner);
    return *this;
}

Observable Observable::Timer(float dueSeconds) { return Observable(Kind::Timer, dueSeconds); }

Observable Observable::Interval(float periodSeconds) { return Observable(Kind::Interval, periodSeconds); }

Observable Observable::EveryUpdate() { return Observable(Kind::EveryUpdate, 0.0f); }

Observable Observable::TakeUntilDisable(const Component& component) const {
    // Works on a copy, so the original stays unbound; a second call replaces the component.
    Observable stream = *this;
    stream.until_ = component.Id();
    return stream;
}

Subscription Observable::Subscribe(std::function<void(std::int64_t)> onNext) const {
    return RxScheduler::Current().Add(*this, std::move(onNext));
}

} // namespace engine
