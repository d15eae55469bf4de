#include "engine/runtime/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/runtime/Clock.h"

namespace engine {
namespace {
// Read by PostToMainThread on any thread; set on the main thread as apps begin and end.
std::atomic<Scheduler*> currentScheduler{nullptr};
} // namespace

// Routine ---------------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::await_ready() {
    child_ = Scheduler::Current().StartNested(std::move(*this));
    return !child_;
}

void Routine::await_suspend(Handle outer) {
    RoutineWait wait{RoutineWait::Kind::Child};
    wait.child = child_;
    detail::Suspend(outer, std::move(wait));
}

void detail::Suspend(Routine::Handle handle, RoutineWait wait) {
    wait.frame = Time::FrameCount();
    handle.promise().wait = std::move(wait);
}

void WaitForSeconds::await_suspend(Routine::Handle handle) const {
    RoutineWait wait{RoutineWait::Kind::GameTime};
    wait.until = Time::Current().GameTicks() + Clock::ToTicks(seconds);
    detail::Suspend(handle, std::move(wait));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle handle) const {
    RoutineWait wait{RoutineWait::Kind::RealTime};
    wait.until = Time::Current().UnscaledTicks() + Clock::ToTicks(seconds);
    detail::Suspend(handle, std::move(wait));
}

// Scheduler -------------------------------------------------------------------------------------

Scheduler::Scheduler(World& world, Clock& clock) : world_(world), clock_(clock), previous_(currentScheduler.load()) {
    listening_ = world_.AddListener(*this);
    currentScheduler = this;
}

Scheduler::~Scheduler() {
    listening_.Disconnect();
    ++depth_;  // a frame's destructors may stop routines: nothing is freed behind this loop
    for (RoutineHandle routine : order_)
        if (Entry* entry = routines_.Get(routine)) entry->coroutine.destroy();
    Scheduler* self = this;
    currentScheduler.compare_exchange_strong(self, previous_);
}

Scheduler& Scheduler::Current() {
    Scheduler* scheduler = currentScheduler.load();
    if (!scheduler) throw std::logic_error("No app is running: frame routines need one");
    return *scheduler;
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    if (!owner.IsActiveAndEnabled())
        throw std::logic_error("Routine cannot start: " + owner.ToString() + " is not active and enabled");
    Routine::Handle coroutine = routine.Release();
    if (!coroutine) return {};
    const RoutineHandle handle = routines_.Add({Ref<Component>(&owner), coroutine});
    order_.push_back(handle);
    Step(handle, coroutine);
    Sweep();
    return handle;
}

RoutineHandle Scheduler::StartNested(Routine routine) {
    const Entry* running = routines_.Get(running_);
    if (!running || !running->owner) return {};
    const RoutineHandle handle = Start(*running->owner, std::move(routine));
    return IsRunning(handle) ? handle : RoutineHandle{};
}

void Scheduler::Step(RoutineHandle routine, Routine::Handle coroutine) {
    const RoutineHandle outer = std::exchange(running_, routine);
    ++depth_;
    coroutine.resume();
    --depth_;
    running_ = outer;
    if (!coroutine.done()) return;
    // Looked up again: routines started by this step may have moved the table's values.
    Entry& entry = *routines_.Get(routine);
    MarkStopped(routine, entry);
    if (std::exception_ptr error = coroutine.promise().error)
        Guarded("Routine", entry.owner.Get(), [error] { std::rethrow_exception(error); });
}

void Scheduler::MarkStopped(RoutineHandle routine, Entry& entry) {
    if (entry.stopped) return;
    entry.stopped = true;
    stopped_.push_back(routine);
}

void Scheduler::Sweep() {
    if (depth_ > 0) return;  // a routine is on the stack: its frame must outlive this call
    while (!stopped_.empty()) {
        const RoutineHandle routine = stopped_.back();
        stopped_.pop_back();
        // Out of the table before its frame goes, in case the frame's destructors reach the scheduler.
        // Not const: libc++ 13's coroutine handle has no const destroy.
        Routine::Handle coroutine = routines_.Get(routine)->coroutine;
        routines_.Remove(routine);
        coroutine.destroy();
    }
    // Compacted once freed handles are half the list, so stopping a routine costs O(1) on average.
    if (order_.size() >= 2 * routines_.Size() + 16)
        std::erase_if(order_, [this](RoutineHandle routine) { return !routines_.Contains(routine); });
}

void Scheduler::Stop(RoutineHandle handle) {
    if (Entry* entry = routines_.Get(handle)) MarkStopped(handle, *entry);
    Sweep();
}

void Scheduler::StopAll(const Component& owner) {
    const ObjectId id = owner.Id();
    for (RoutineHandle routine : order_)
        if (Entry* entry = routines_.Get(routine); entry && entry->owner.Id() == id) MarkStopped(routine, *entry);
    Sweep();
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    const Entry* entry = routines_.Get(handle);
    return entry && !entry->stopped;
}

std::size_t Scheduler::RoutineCount() const { return routines_.Size() - stopped_.size(); }

bool Scheduler::Due(const RoutineWait& wait) const {
    if (wait.frame >= clock_.FrameCount()) return false;
    switch (wait.kind) {
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::GameTime: return clock_.GameTicks() >= wait.until;
    case RoutineWait::Kind::RealTime: return clock_.UnscaledTicks() >= wait.until;
    case RoutineWait::Kind::Condition: return wait.condition && wait.condition();
    case RoutineWait::Kind::Child: return !IsRunning(wait.child);
    }
    return true;
}

void Scheduler::Invoke(Component& owner, std::string_view method, double delay, double repeatRate) {
    delayed_.push_back({Ref<Component>(&owner), std::string(method), clock_.GameTicks() + Clock::ToTicks(delay),
                        repeatRate > 0 ? std::max<Clock::Ticks>(1, Clock::ToTicks(repeatRate)) : 0, nextOrder_++});
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view method) {
    const ObjectId id = owner.Id();
    std::erase_if(delayed_, [&](const Delayed& call) { return call.owner.Id() == id && call.method == method; });
}

void Scheduler::CancelInvoke(const Component& owner) {
    const ObjectId id = owner.Id();
    std::erase_if(delayed_, [&](const Delayed& call) { return call.owner.Id() == id; });
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view method) const {
    const ObjectId id = owner.Id();
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [&](const Delayed& call) { return call.owner.Id() == id && call.method == method; });
}

void Scheduler::Post(std::function<void()> work) {
    const std::lock_guard lock(inboxMutex_);
    posted_.push_back(std::move(work));
}

void Scheduler::RunFrame() {
    // Routines started during this walk ran their first step already; they wait for the next frame.
    // Entries are freed only once the walk is over, whatever the resumed code stops.
    ++depth_;
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const RoutineHandle routine = order_[i];
        Entry* entry = routines_.Get(routine);
        if (!entry || entry->stopped) continue;
        if (!entry->owner) {
            MarkStopped(routine, *entry);
            continue;
        }
        const Routine::Handle coroutine = entry->coroutine;
        const RoutineWait& wait = coroutine.promise().wait;
        bool due = false;
        if (wait.kind == RoutineWait::Kind::Condition) {
            // The owner's code: it may throw, stop this very routine, or start others.
            Guarded("Routine wait", entry->owner.Get(), [&] { due = Due(wait); });
            due = due && IsRunning(routine);
        } else {
            due = Due(wait);
        }
        if (due) Step(routine, coroutine);
    }
    --depth_;
    Sweep();

    // One call at a time, earliest first, so a call may cancel the ones after it; calls made
    // during this walk wait for the next frame.
    const std::uint64_t limit = nextOrder_;
    const Clock::Ticks now = clock_.GameTicks();
    for (;;) {
        auto next = delayed_.end();
        for (auto it = delayed_.begin(); it != delayed_.end(); ++it)
            if (it->order < limit && it->due <= now &&
                (next == delayed_.end() || it->due < next->due || (it->due == next->due && it->order < next->order)))
                next = it;
        if (next == delayed_.end()) break;
        Delayed call = std::move(*next);
        delayed_.erase(next);
        Component* owner = call.owner.Get();
        if (!owner) continue;
        if (call.repeat > 0) delayed_.push_back({call.owner, call.method, call.due + call.repeat, call.repeat, nextOrder_++});
        const MethodInfo* method = owner->GetType().FindMethod(call.method);
        if (!method) {
            Log::Error("Trying to Invoke method: " + owner->GetType().Name() + "." + call.method + " couldn't be called.");
            continue;
        }
        Guarded("Invoke", owner, [&] { method->invoke(*owner, Argument{}); });
    }

    // Work posted while this runs, from this thread or another, waits for the next frame.
    {
        const std::lock_guard lock(inboxMutex_);
        draining_.swap(posted_);
    }
    for (auto& item : draining_) Guarded("Continuation", nullptr, item);
    draining_.clear();
}

void Scheduler::ComponentDisabled(Component& component) { StopAll(component); }

void Scheduler::ObjectDestroyed(Object& object) {
    if (auto* component = dynamic_cast<Component*>(&object)) {
        StopAll(*component);
        CancelInvoke(*component);
    }
}

void PostToMainThread(std::function<void()> work) { Scheduler::Current().Post(std::move(work)); }

// Component's routine and delayed-call operations live here, with the scheduler they use.

RoutineHandle Component::StartRoutine(Routine routine) { return Scheduler::Current().Start(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { Scheduler::Current().Stop(handle); }
void Component::StopAllRoutines() { Scheduler::Current().StopAll(*this); }
void Component::Invoke(std::string_view method, float delay) { Scheduler::Current().Invoke(*this, method, delay); }
void Component::CancelInvoke(std::string_view method) { Scheduler::Current().CancelInvoke(*this, method); }
void Component::CancelInvoke() { Scheduler::Current().CancelInvoke(*this); }
bool Component::IsInvoking(std::string_view method) const { return Scheduler::Current().IsInvoking(*this, method); }

} // namespace engine
