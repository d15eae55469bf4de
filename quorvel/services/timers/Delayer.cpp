#include "quorvel/services/timers/Delayer.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "engine/math/Random.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/CoroutinePort.h"
#include "engine/runtime/Scheduler.h"

namespace Quorvel::Utility {

// The delay routine as a coroutine. Whoever will resume it next (the caller during the first step,
// then the step posted on the continuation queue) holds its frame, so an app that ends with delays
// pending frees them with its queue.
class DelayTask {
public:
    struct promise_type;
    using Handle = engine::coro::coroutine_handle<promise_type>;

    struct Frame {
        Handle handle;
        Frame(Handle owned) : handle(owned) {}
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
        ~Frame() { handle.destroy(); }
        void Resume();
    };

    struct promise_type {
        std::weak_ptr<Frame> frame;
        std::exception_ptr error;
        std::function<void(std::exception_ptr)> finished;

        DelayTask get_return_object() {
            auto owned = std::make_shared<Frame>(Handle::from_promise(*this));
            frame = owned;
            return DelayTask(std::move(owned));
        }
        engine::coro::suspend_never initial_suspend() noexcept { return {}; }
        engine::coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    // Calls `finished` with what the routine threw (none when it ended well) once it has ended.
    void OnFinished(std::function<void(std::exception_ptr)> finished) {
        promise_type& promise = frame_->handle.promise();
        if (frame_->handle.done())
            finished(promise.error);
        else
            promise.finished = std::move(finished);
    }

private:
    explicit DelayTask(std::shared_ptr<Frame> frame) : frame_(std::move(frame)) {}
    std::shared_ptr<Frame> frame_;
};

namespace {

// Suspends the delay routine until the continuation queue is next drained.
struct NextContinuation {
    bool await_ready() const noexcept { return false; }
    void await_suspend(DelayTask::Handle handle) const {
        std::shared_ptr<DelayTask::Frame> frame = handle.promise().frame.lock();
        engine::PostToMainThread([frame] { frame->Resume(); });
    }
    void await_resume() const noexcept {}
};

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

} // namespace

void DelayTask::Frame::Resume() {
    handle.resume();
    promise_type& promise = handle.promise();
    if (handle.done() && promise.finished) promise.finished(promise.error);
}

std::vector<int> Delayer::cancelledDelays;

int Delayer::Delay(float duration, std::function<void()> action) {
    int delayId;
    do {
        delayId = engine::Random::Range(0, 2147483647);
    } while (Contains(cancelledDelays, delayId));
    DelayAsync(duration, std::move(action), delayId);
    return delayId;
}

void Delayer::CancelDelay(int delayId) {
    if (!Contains(cancelledDelays, delayId)) cancelledDelays.push_back(delayId);
}

void Delayer::DelayAsync(float duration, std::function<void()> action, int delayId) {
    DelayTask task = StartDelay(duration, std::move(action), delayId);
    task.OnFinished([](std::exception_ptr error) {
        if (error) engine::PostToMainThread([error] { std::rethrow_exception(error); });
    });
}

DelayTask Delayer::StartDelay(float duration, std::function<void()> action, int delayId) {
    // In the clock's ticks, so that the delay ends in the same frame whenever it began.
    const engine::Clock::Ticks endTime = engine::Time::Current().GameTicks() + engine::Clock::ToTicks(duration);
    while (engine::Time::Current().GameTicks() < endTime) co_await NextContinuation{};
    auto cancelled = std::find(cancelledDelays.begin(), cancelledDelays.end(), delayId);
    if (cancelled != cancelledDelays.end()) {
        cancelledDelays.erase(cancelled);
        co_return;
    }
    if (action) action();
}

} // namespace Quorvel::Utility
