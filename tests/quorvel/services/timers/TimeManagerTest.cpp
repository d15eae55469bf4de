/*
 * Exercises the time scale that TimeManager::SetTime sets, both at once and through an eased
 * tween. The fixture runs a headless backend frame by frame, and each test reads the result back
 * from Time. A 0.3 s tween takes 18 of these frames, so nine of them reach its halfway point. The
 * last test manages its own apps instead, because it needs one to end while its tween is still
 * running.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/tween/Tween.h"
#include "quorvel/services/timers/TimeManager.h"

using engine::Ease;
using engine::Time;

namespace {

class TimeScale : public testing::Test {
protected:
    void Frames(int count) { headless.RunFrames(count); }

    engine::App app;
    engine::HeadlessBackend headless{app};
};

TEST_F(TimeScale, SetTimeSetsTheScaleAtOnce) {
    TimeManager::SetTime(0.25f);
    EXPECT_EQ(Time::TimeScale(), 0.25f);
    EXPECT_THROW(TimeManager::SetTime(-1.0f), std::invalid_argument);
}

TEST_F(TimeScale, ATweenedSetTimeRunsOnRealTimeFromAStop) {
    TimeManager::SetTime(0);
    // The scale is 0 when this tween starts, so a tween that ran on scaled time would never move.
    TimeManager::SetTime(1, 0.3f, Ease::OutCirc);
    Frames(9);
    EXPECT_NEAR(Time::TimeScale(), engine::EvaluateEase(Ease::OutCirc, 0.5f), 1e-3f);
    Frames(9);
    EXPECT_EQ(Time::TimeScale(), 1.0f);  // back to 1 within 0.3 s of real time
}

TEST_F(TimeScale, AnImmediateSetTimeStopsARunningTween) {
    TimeManager::SetTime(0, 0.3f, Ease::OutCirc);
    Frames(5);
    EXPECT_GT(Time::TimeScale(), 0.0f);
    EXPECT_LT(Time::TimeScale(), 1.0f);
    TimeManager::SetTime(0.5f);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    // Five of the tween's 18 frames have run, so 30 more would take a surviving tween all the way
    // to 0.
    Frames(30);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
}

TEST_F(TimeScale, ANewTweenTakesOverFromWhereTheLastOneStopped) {
    TimeManager::SetTime(0, 0.3f, Ease::Linear);
    Frames(9);
    const float reached = Time::TimeScale();
    EXPECT_EQ(TimeManager::Target(), 0.0f) << "where the running tween ends";
    TimeManager::SetTime(1, 0.3f, Ease::Linear);
    EXPECT_EQ(TimeManager::Target(), 1.0f);
    Frames(1);
    // One linear frame covers 1/18 of what is left: from about 0.5 the scale goes to about 0.528.
    EXPECT_NEAR(Time::TimeScale(), reached + (1 - reached) / 18.0f, 1e-3f);
    Frames(18);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    Time::SetTimeScale(0.25f);
    EXPECT_EQ(TimeManager::Target(), 0.25f) << "with no tween running, the scale now";
}

TEST_F(TimeScale, AnEaseOvershootingBelowZeroHoldsTheScaleAtZero) {
    engine::LogCapture log;
    // OutBack runs past its end before it settles, which for a tween down to 0 means values below
    // 0.
    TimeManager::SetTime(0, 0.3f, Ease::OutBack);
    float lowest = 1;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        lowest = std::min(lowest, Time::TimeScale());
    }
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST(TimeScaleAcrossApps, ATimeTweenOfAnEndedAppIsHarmless) {
    {
        engine::App first;
        // At three frames into a one-second tween, the app ends with most of the tween still to
        // run.
        TimeManager::SetTime(0, 1.0f, Ease::Linear);
        engine::HeadlessBackend(first).RunFrames(3);
    }
    engine::App second;
    float value = 0;
    // Started before the next SetTime, so that stopping a leftover tween by mistake would show up
    // here.
    engine::Tween unrelated =
        engine::Tween::To([&] { return value; }, [&](float v) { value = v; }, 1, 1.0f);
    TimeManager::SetTime(0.5f);
    EXPECT_TRUE(unrelated.IsActive());
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    TimeManager::SetTime(1);
}

} // namespace
