#pragma once
// Scheduler: the app's frame routines, delayed calls by name and main-thread continuation queue.
// Routines and delayed calls belong to a component: routines end when it is disabled, deactivated or
// destroyed; delayed calls end with its destruction only.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/runtime/Routine.h"

namespace engine {

class Clock;

class Scheduler : public WorldListener {
public:
    Scheduler(World& world, Clock& clock);
    ~Scheduler() override;

    // The scheduler of the current app; throws std::logic_error when no app runs.
    static Scheduler& Current();

    // Starts `routine` for `owner` and runs its first step now. An owner that is not active and
    // enabled cannot run routines: the call throws std::logic_error.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RoutineCount() const;

    void Invoke(Component& owner, std::string_view method, double delay, double repeatRate = -1);
    void CancelInvoke(const Component& owner, std::string_view method);
    void CancelInvoke(const Component& owner);
    bool IsInvoking(const Component& owner, std::string_view method) const;

    // Queues work for the main thread; it runs in the next routine step, in the order posted. Any
    // thread may post while frames run; the call takes a lock and allocates, so not from the audio
    // device's callback.
    void Post(std::function<void()> work);

    // The routine step of the frame: resume due routines, then due delayed calls, then the queue.
    void RunFrame();

    // Used by nested routines: starts one for the owner of the routine being resumed; null when
    // none is being resumed or the new one ended in its first step.
    RoutineHandle StartNested(Routine routine);

private:
    struct Entry {
        Ref<Component> owner;
        Routine::Handle coroutine;
        bool stopped = false;  // ended or stopped; freed once no step runs
    };
    struct Delayed {
        Ref<Component> owner;
        std::string method;
        std::int64_t due;     // in the clock's game ticks
        std::int64_t repeat;  // ticks between calls; 0 calls once
        std::uint64_t order;
    };

    void ComponentDisabled(Component& component) override;
    void ObjectDestroyed(Object& object) override;
    bool Due(const RoutineWait& wait) const;
    // Resumes the routine (whose coroutine is given) up to its next wait or its end.
    void Step(RoutineHandle routine, Routine::Handle coroutine);
    void MarkStopped(RoutineHandle routine, Entry& entry);
    // Frees the stopped routines' frames unless a step is on the stack.
    void Sweep();

    World& world_;
    Clock& clock_;
    HandleTable<Entry, Routine> routines_;
    // Every routine in the order started: the order they resume in. Handles of freed routines
    // stay until the list is compacted, and read as none meanwhile.
    std::vector<RoutineHandle> order_;
    std::vector<RoutineHandle> stopped_;  // stopped, not yet freed
    std::vector<Delayed> delayed_;
    std::mutex inboxMutex_;
    std::vector<std::function<void()>> posted_;    // guarded by inboxMutex_
    std::vector<std::function<void()>> draining_;  // the frame's share, run outside the lock
    std::uint64_t nextOrder_ = 1;
    RoutineHandle running_;
    int depth_ = 0;  // nesting of Step calls; freeing waits until no step runs
    Scheduler* previous_ = nullptr;
    ScopedConnection listening_;
};

// Posts work to the current app's continuation queue, from any thread while that app lives.
void PostToMainThread(std::function<void()> work);

} // namespace engine
