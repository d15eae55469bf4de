/*
 * Tests one-shot delays that call back after a span of scaled game time, with frames stepped by a
 * headless backend. Delay returns an id, and CancelDelay marks that id in a shared list; when the
 * delay ends, the mark makes it skip its callback and is then removed. An id with no delay left to
 * end keeps its mark. Errors thrown by a callback go to the log, not to the caller.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "quorvel/services/timers/Delayer.h"

using Quorvel::Utility::Delayer;

namespace {

bool Cancelled(int id) {
    const std::vector<int>& ids = Delayer::CancelledDelays();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class Delays : public testing::Test {
protected:
    void Frames(int count) { headless.RunFrames(count); }

    engine::App app;
    engine::HeadlessBackend headless{app};
};

TEST_F(Delays, ADelayOfZeroOrLessCallsBackInsideDelay) {
    for (const float duration : {0.0f, -1.0f}) {
        bool returned = false;
        bool calledBeforeReturn = false;
        // The flag is set only after Delay returns, so a callback that still sees it false ran
        // inside the call.
        const int id = Delayer::Delay(duration, [&] { calledBeforeReturn = !returned; });
        returned = true;
        EXPECT_TRUE(calledBeforeReturn) << duration;
        // The delay has ended, so cancelling it now marks the id for good.
        Delayer::CancelDelay(id);
        Frames(5);
        EXPECT_TRUE(Cancelled(id)) << duration;
    }
}

TEST_F(Delays, ADelayEndsOnScaledGameTime) {
    int calls = 0;
    Delayer::Delay(0.5f, [&] { ++calls; });
    // 29 frames of 1/60 s come to 0.48 s, just short of the end; two more pass it.
    Frames(29);
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
    Frames(60);
    EXPECT_EQ(calls, 1);

    app.GetClock().SetTimeScale(0);
    Delayer::Delay(0.1f, [&] { ++calls; });
    Frames(120);
    EXPECT_EQ(calls, 1);  // held while the time scale is 0
    app.GetClock().SetTimeScale(0.5f);
    // At half speed 0.1 s of game time takes 0.2 s, or 12 frames: 11 are too few and 13 enough.
    Frames(11);
    EXPECT_EQ(calls, 1);
    Frames(2);
    EXPECT_EQ(calls, 2);

    Delayer::Delay(2.0f, [&] { ++calls; });
    Frames(239);
    EXPECT_EQ(calls, 2);  // 2 s at half speed take 4 s of real time
    Frames(2);
    EXPECT_EQ(calls, 3);
}

TEST_F(Delays, CancellingDropsTheCallbackAndTheMarkGoesWhenTheDelayEnds) {
    bool called = false;
    const int id = Delayer::Delay(0.5f, [&] { called = true; });
    Delayer::CancelDelay(id);
    // Cancelling twice must leave one mark, as the delay's end is expected to clear the id
    // completely.
    Delayer::CancelDelay(id);
    EXPECT_EQ(std::count(Delayer::CancelledDelays().begin(), Delayer::CancelledDelays().end(), id), 1);
    Frames(20);
    EXPECT_TRUE(Cancelled(id));
    Frames(20);
    EXPECT_FALSE(called);
    EXPECT_FALSE(Cancelled(id));

    // A delay without a callback runs its course all the same.
    const int empty = Delayer::Delay(0.2f, nullptr);
    Delayer::CancelDelay(empty);
    Frames(20);
    EXPECT_FALSE(Cancelled(empty));
}

TEST_F(Delays, DelayNeverHandsOutAnIdThatIsCancelled) {
    // Draws the id that Delay would pick next, then puts the generator back so that Delay meets
    // the same number. As it is marked by then, Delay has to draw again.
    const engine::Random::State state = engine::Random::GetState();
    const int next = engine::Random::Range(0, 2147483647);
    engine::Random::SetState(state);
    Delayer::CancelDelay(next);  // never issued: it stays marked
    const int id = Delayer::Delay(0.1f, [] {});
    EXPECT_NE(id, next);
    EXPECT_GE(id, 0);
    Frames(20);
    EXPECT_TRUE(Cancelled(next));
}

TEST_F(Delays, ACallbackErrorIsLoggedThroughTheContinuationQueue) {
    engine::LogCapture log;
    int others = 0;
    const int cancelled = Delayer::Delay(0.3f, [&] { ++others; });
    Delayer::CancelDelay(cancelled);
    Delayer::Delay(0.3f, [&] { ++others; });
    // The callback runs inside this call, but its error waits in the queue, so the log has nothing
    // until a frame runs.
    EXPECT_NO_THROW(Delayer::Delay(0, [] { throw std::runtime_error("panel broke"); }));
    EXPECT_FALSE(log.Contains("panel broke"));
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "panel broke"));
    Delayer::Delay(0.1f, [] { throw std::runtime_error("later broke"); });
    Frames(30);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "later broke"));
    EXPECT_EQ(others, 1);
    EXPECT_FALSE(Cancelled(cancelled));
}

TEST(DelayerLifetime, DelaysPendingWhenTheAppEndsAreFreedWithoutCalling) {
    // Declared outside the app's scope because the callback refers to it.
    bool called = false;
    {
        engine::App app;
        Delayer::Delay(0.5f, [&] { called = true; });
        engine::HeadlessBackend(app).RunFrames(3);
    }
    engine::App next;
    // 60 frames go past the half second, so a delay carried over from the first app would have
    // fired by now.
    engine::HeadlessBackend(next).RunFrames(60);
    EXPECT_FALSE(called);
}

} // namespace
