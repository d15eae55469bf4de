/*
 * Steps a headless app by frames of 1/60 s and counts how often delayed and repeating callbacks
 * run. Each test starts its timers, then disposes them, destroys their owner or stops the clock.
 * Further frames follow, so that a late call would show in the counters.
 */
#include <gtest/gtest.h>

#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "quorvel/services/timers/RxUtils.h"

using engine::SceneObject;
using Quorvel::Utility::RxUtils;

namespace {

class RxTimers : public testing::Test {
protected:
    void Frames(int count) { headless.RunFrames(count); }

    engine::App app;
    engine::HeadlessBackend headless{app};
};

TEST_F(RxTimers, DelayCallsOnceUnlessDisposedFirst) {
    int calls = 0, disposedCalls = 0;
    RxUtils::Delay(0.25f, [&] { ++calls; });
    engine::Subscription early = RxUtils::Delay(0.25f, [&] { ++disposedCalls; });
    // Ten frames are 0.17 s, short of the 15 frames that a 0.25 s delay takes.
    Frames(10);
    early.Dispose();
    Frames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(disposedCalls, 0);
}

TEST_F(RxTimers, IntervalCallsEveryPeriodUntilDisposedAndStandsStillAtTimeScaleZero) {
    int calls = 0;
    engine::Subscription interval = RxUtils::Interval(0.25f, [&] { ++calls; });
    // Calls fall due at frames 15, 30, 45 and 60; the 61st is slack for rounding.
    Frames(61);
    EXPECT_EQ(calls, 4);
    app.GetClock().SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(calls, 4);
    app.GetClock().SetTimeScale(1);
    interval.Dispose();
    Frames(60);
    EXPECT_EQ(calls, 4);
}

TEST_F(RxTimers, OwnerVariantsEndWithTheirOwnerOrAnEarlierDispose) {
    SceneObject* owner = SceneObject::Create("Owner");
    int delayed = 0, repeated = 0, disposedEarly = 0;
    RxUtils::Delay(0.5f, [&] { ++delayed; }, *owner);
    RxUtils::Interval(0.1f, [&] { ++repeated; }, *owner);
    engine::Subscription early = RxUtils::Interval(0.1f, [&] { ++disposedEarly; }, *owner);
    early.Dispose();
    // Thirteen frames hold two periods of six, while the 0.5 s delay needs 30.
    Frames(13);
    EXPECT_EQ(repeated, 2);
    engine::Object::Destroy(owner);
    Frames(60);
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(repeated, 2);
    EXPECT_EQ(disposedEarly, 0);
}

} // namespace
