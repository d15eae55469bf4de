#pragma once
// Delayer: calls a parameterless callback once after a delay of scaled game time, and lets the caller
// cancel it by the integer id that Delay returns. A delay belongs to no scene object: loading scenes
// or ending a level does not stop it; cancelling is the only way to drop its callback.
//
// Each pending delay checks the game clock once a frame, from the main thread's continuation queue.
// A callback that throws is reported through that queue and logged; the caller of Delay never sees it.

#include <functional>
#include <vector>

namespace Quorvel::Utility {

class DelayTask;

class Delayer {
public:
    Delayer() = delete;

    // Starts a delay of `duration` seconds and returns its id. With a duration of 0 or less the
    // callback runs inside this call, before the id is returned. `action` may be empty.
    static int Delay(float duration, std::function<void()> action);
    // Marks the id as cancelled: when that delay ends it drops its callback and clears the mark. An id
    // that no pending delay has stays marked, and Delay never hands it out again.
    static void CancelDelay(int delayId);
    // The ids cancelled whose delays have not yet ended, in the order cancelled.
    static const std::vector<int>& CancelledDelays() { return cancelledDelays; }

private:
    // Runs the delay routine to its end, reporting what its callback threw on the continuation queue.
    static void DelayAsync(float duration, std::function<void()> action, int delayId);
    // The delay routine: its first step runs at once, each later one from the continuation queue.
    static DelayTask StartDelay(float duration, std::function<void()> action, int delayId);

    static std::vector<int> cancelledDelays;
};

} // namespace Quorvel::Utility
