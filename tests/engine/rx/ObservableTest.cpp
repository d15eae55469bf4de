/*
 * Checks when timed and per-frame streams deliver their ticks and what ends them, by subscribing
 * handlers and stepping a headless app a known number of frames. Ticks are numbered from zero, and
 * most tests collect them in one list on the fixture, so streams that share it are told apart by
 * counts. The returned subscription is the handle for disposing a stream and asking whether it has
 * ended. The frame counts fit sixty frames a second, so 0.1 s takes about 6 frames and 0.25 s
 * about 15.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/rx/Observable.h"
#include "engine/rx/RxScheduler.h"

using engine::Observable;
using engine::SceneObject;
using engine::Subscription;
using testing::ElementsAre;

namespace {

class Swinger : public engine::Component {
    ENGINE_OBJECT(Swinger, engine::Component, "Tests.RxSwinger")
};

class Streams : public testing::Test {
protected:
    void Frames(int count) { headless.RunFrames(count); }
    // The handler points back at the fixture, so each stream given it adds to the same list, and
    // the list must outlive them.
    std::function<void(std::int64_t)> Record() {
        return [this](std::int64_t tick) { ticks.push_back(tick); };
    }

    engine::App app;
    engine::HeadlessBackend headless{app};
    std::vector<std::int64_t> ticks;
};

TEST_F(Streams, ATimerTicksOnceAfterItsDueTimeOfGameTime) {
    Subscription timer = Observable::Timer(0.5f).Subscribe(Record());
    // 29 frames are about 0.483 s and 31 about 0.517 s. The checks stand on either side of frame
    // 30, so rounding right at 0.5 s can't decide them.
    Frames(29);
    EXPECT_TRUE(ticks.empty());
    EXPECT_FALSE(timer.IsDisposed());
    Frames(2);
    EXPECT_THAT(ticks, ElementsAre(0));
    EXPECT_TRUE(timer.IsDisposed());
    Frames(60);
    EXPECT_THAT(ticks, ElementsAre(0));
}

TEST_F(Streams, TimersStandStillAtTimeScaleZeroWhileTheFrameStreamGoesOn) {
    std::vector<std::int64_t> frames;
    Observable::Timer(0.1f).Subscribe(Record());
    Observable::Interval(0.1f).Subscribe(Record());
    // Even a period of zero gives no tick while game time stands still; otherwise this stream
    // alone would fill the list during the 60 frames.
    Observable::Interval(0.0f).Subscribe(Record());
    Observable::EveryUpdate().Subscribe([&](std::int64_t tick) { frames.push_back(tick); });
    app.GetClock().SetTimeScale(0);
    Frames(60);
    EXPECT_TRUE(ticks.empty());
    EXPECT_THAT(frames, testing::SizeIs(60));
    EXPECT_EQ(frames.back(), 59);
    app.GetClock().SetTimeScale(1);
    Frames(7);
    EXPECT_FALSE(ticks.empty());
}

TEST_F(Streams, AnIntervalTicksEveryPeriodAndAtMostOnceAFrame) {
    Observable::Interval(0.25f).Subscribe(Record());
    Frames(14);
    EXPECT_TRUE(ticks.empty());
    Frames(2);
    EXPECT_THAT(ticks, ElementsAre(0));
    // 61 frames in all are just past one second, which holds four periods of 0.25 s: ticks 0 to 3.
    Frames(45);
    EXPECT_THAT(ticks, ElementsAre(0, 1, 2, 3));

    ticks.clear();
    // A frame of 0.3 s holds three periods of 0.1 s, yet each interval may tick only once in it.
    // The 0.25 s interval from the first half is still running, so three frames give 3 * 2 = 6
    // ticks; the one disposed at once adds none.
    headless.SetFrameTime(0.3);  // each frame is longer than the period
    Observable::Interval(0.1f).Subscribe(Record());
    Subscription first = Observable::Interval(0.25f).Subscribe([](std::int64_t) {});
    first.Dispose();
    Frames(3);
    EXPECT_EQ(ticks.size(), 3u * 2u);  // both running intervals, once a frame each
}

TEST_F(Streams, DisposingEndsAStreamAndTwiceIsHarmless) {
    Subscription timer = Observable::Timer(0.2f).Subscribe(Record());
    Subscription interval = Observable::Interval(0.1f).Subscribe(Record());
    Frames(3);
    timer.Dispose();
    interval.Dispose();
    interval.Dispose();
    EXPECT_TRUE(timer.IsDisposed());
    Frames(60);
    EXPECT_TRUE(ticks.empty());
    EXPECT_TRUE(Subscription{}.IsDisposed());
    // One stream was disposed once and the other twice; the count still comes back to exactly
    // zero.
    EXPECT_EQ(app.Subsystem<engine::RxScheduler>().ActiveCount(), 0u);
}

TEST_F(Streams, DestroyingTheObjectAStreamWasAddedToDisposesIt) {
    SceneObject* owner = SceneObject::Create("Owner");
    Subscription timer = Observable::Timer(0.5f).Subscribe(Record()).AddTo(*owner);
    Subscription interval = Observable::Interval(0.1f).Subscribe(Record()).AddTo(*owner);
    // About 0.167 s: the interval has ticked once and the timer not yet, so both are still running
    // when their owner is destroyed.
    Frames(10);
    EXPECT_THAT(ticks, ElementsAre(0));
    engine::Object::Destroy(owner);
    Frames(60);
    EXPECT_THAT(ticks, ElementsAre(0));
    EXPECT_TRUE(timer.IsDisposed());
    EXPECT_TRUE(interval.IsDisposed());
}

TEST_F(Streams, TakeUntilDisableEndsTheStreamWhenTheComponentStopsForGood) {
    struct Case {
        const char* name;
        std::function<void(Swinger&)> stop;
    };
    const std::vector<Case> cases = {
        {"disabled", [](Swinger& s) { s.SetEnabled(false); }},
        {"object deactivated", [](Swinger& s) { s.GetSceneObject().SetActive(false); }},
        {"parent deactivated", [](Swinger& s) { s.GetTransform().GetParent()->GetSceneObject().SetActive(false); }},
        {"destroyed", [](Swinger& s) { engine::Object::DestroyImmediate(&s); }},
    };
    for (const Case& c : cases) {
        SceneObject* parent = SceneObject::Create("Parent");
        Swinger* swinger = SceneObject::Create("Swinger", parent->GetTransform())->AddComponent<Swinger>();
        const engine::Ref<Swinger> alive = swinger;
        int frames = 0;
        Subscription stream =
            Observable::EveryUpdate().TakeUntilDisable(*swinger).Subscribe([&frames](std::int64_t) { ++frames; });
        Frames(3);
        EXPECT_EQ(frames, 3) << c.name;
        c.stop(*swinger);
        Frames(3);
        EXPECT_EQ(frames, 3) << c.name;
        EXPECT_TRUE(stream.IsDisposed()) << c.name;
        // Undoes each way of stopping: the parent, the object and the component are all switched
        // on again. Only the destroyed case has nothing left to switch on, which the Ref reveals.
        parent->SetActive(true);
        if (Swinger* again = alive.Get()) {
            again->GetSceneObject().SetActive(true);
            again->SetEnabled(true);
        }
        Frames(3);
        EXPECT_EQ(frames, 3) << c.name << ": enabling again does not bring the stream back";
        engine::Object::DestroyImmediate(parent);
    }
}

TEST_F(Streams, AThrowingHandlerIsLoggedAndItsStreamGoesOn) {
    engine::LogCapture log;
    int calls = 0;
    Observable::Interval(0.1f).Subscribe([&](std::int64_t) {
        ++calls;
        throw std::runtime_error("tick broke");
    });
    Frames(25);
    // 25 frames are about 0.417 s, so four periods of 0.1 s. A stream dropped after its first
    // exception would stop at 1.
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "tick broke"));
}

TEST_F(Streams, HandlersMayDisposeThemselvesAndSubscribeMore) {
    // Declared before the subscription is made because the handler captures it by reference. The
    // handler first runs in a later frame, when the assignment is done.
    Subscription self;
    std::vector<Subscription> made;
    int madeTicks = 0;
    self = Observable::EveryUpdate().Subscribe([&](std::int64_t tick) {
        for (int i = 0; i < 50; ++i)
            made.push_back(Observable::EveryUpdate().Subscribe([&madeTicks](std::int64_t) { ++madeTicks; }));
        // Tick 1 is the second frame. By its end the first 50 streams have ticked once, and the 50
        // made in this frame are disposed before their first turn, so the total stays at 50.
        if (tick == 1) self.Dispose();
    });
    Frames(1);
    EXPECT_EQ(madeTicks, 0);  // subscribed during the frame: they begin in the next
    Frames(1);
    EXPECT_EQ(madeTicks, 50);
    EXPECT_TRUE(self.IsDisposed());
    for (const Subscription& s : made) s.Dispose();
    Frames(2);
    EXPECT_EQ(madeTicks, 50);
}

TEST(StreamHandles, ASubscriptionFromAnEndedAppNeverReachesALaterStream) {
    Subscription stale;
    {
        engine::App first;
        stale = Observable::EveryUpdate().Subscribe([](std::int64_t) {});
    }
    EXPECT_TRUE(stale.IsDisposed());
    engine::App second;
    int ticks = 0;
    Subscription fresh = Observable::EveryUpdate().Subscribe([&](std::int64_t) { ++ticks; });
    // Each of the two is the first stream of its app, so a handle that went by position alone
    // could mistake one for the other. This call has to leave the fresh stream running.
    stale.Dispose();
    engine::HeadlessBackend(second).RunFrames(2);
    EXPECT_FALSE(fresh.IsDisposed());
    EXPECT_EQ(ticks, 2);
}

} // namespace
