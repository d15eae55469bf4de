#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/App.h"
#include "engine/runtime/Routine.h"
#include "engine/backends/HeadlessBackend.h"

namespace {

class StepCounter : public engine::Component {
    ENGINE_OBJECT(StepCounter, engine::Component, "Tests.StepCounter")
public:
    void FixedUpdate() override {
        ++steps;
        fixedDelta = engine::Time::DeltaTime();
    }
    int steps = 0;
    float fixedDelta = 0;
};

TEST(Clock, FixedStepsFollowScaledTime) {
    engine::App app;
    engine::HeadlessBackend headless(app);
    auto* counter = engine::SceneObject::Create("C")->AddComponent<StepCounter>();
    headless.RunFrames(60);
    EXPECT_EQ(counter->steps, 50);
    EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    EXPECT_NEAR(engine::Time::GameTime(), 1.0, 1e-4);

    engine::Time::SetTimeScale(0);
    headless.RunFrames(60);
    EXPECT_EQ(counter->steps, 50);
    EXPECT_NEAR(engine::Time::GameTime(), 1.0, 1e-4);
    EXPECT_NEAR(engine::Time::UnscaledTime(), 2.0, 1e-4);
    EXPECT_EQ(engine::Time::FrameCount(), 120);

    engine::Time::SetTimeScale(2);
    headless.RunFrames(30);
    EXPECT_EQ(counter->steps, 100);
}

TEST(Clock, AStallIsCappedAndBadScalesAreRefused) {
    engine::App app;
    app.Frame(5.0);
    EXPECT_NEAR(engine::Time::DeltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 5.0f);
    EXPECT_THROW(engine::Time::SetTimeScale(-1), std::invalid_argument);
    EXPECT_THROW(engine::Time::SetTimeScale(std::nanf("")), std::invalid_argument);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

// Frames of common lengths and the fixed step are whole ticks: their times add up exactly.
TEST(Clock, FramesOfCommonLengthsAddUpToWholeFixedStepsExactly) {
    for (const int rate : {30, 50, 60, 120, 144}) {
        engine::App app;
        engine::HeadlessBackend headless(app, 1.0 / rate);
        headless.RunFrames(rate * 10);
        EXPECT_EQ(app.GetClock().FixedTime(), 10.0) << rate << " frames a second for 10 s: 500 whole steps";
        EXPECT_EQ(app.GetClock().GameTicks(), 10 * engine::Clock::kTicksPerSecond) << rate;
    }
}

class Waiter : public engine::Component {
    ENGINE_OBJECT(Waiter, engine::Component, "Tests.Waiter")
public:
    static void Bind(engine::TypeBuilder<Waiter>& type) { type.Method("Called", &Waiter::Called); }
    void Called() { calledIn = engine::Time::FrameCount(); }
    engine::Routine Wait(double seconds, bool realTime, std::int64_t& resumedIn) {
        if (realTime)
            co_await engine::WaitForSecondsRealtime{static_cast<float>(seconds)};
        else
            co_await engine::WaitForSeconds{static_cast<float>(seconds)};
        resumedIn = engine::Time::FrameCount();
    }
    std::int64_t calledIn = 0;
    std::int64_t resumedIn = 0;
    std::int64_t realResumedIn = 0;
};

// However long the app ran before, a wait of the same length takes the same number of frames: a level
// that waits for something plays alike as the first level of a run and as the tenth.
TEST(Clock, AWaitTakesTheSameFramesWhateverTheClockReadWhenItBegan) {
    engine::RegisterType<Waiter>();
    std::vector<std::int64_t> routine, realTime, invoke;
    for (const int before : {0, 1, 7, 599, 1234, 36001}) {
        engine::App app;
        engine::HeadlessBackend headless(app);
        headless.RunFrames(before);
        auto* waiter = engine::SceneObject::Create("W")->AddComponent<Waiter>();
        waiter->StartRoutine(waiter->Wait(0.5, false, waiter->resumedIn));
        waiter->StartRoutine(waiter->Wait(2.5, true, waiter->realResumedIn));
        waiter->Invoke("Called", 0.35f);
        const std::int64_t start = engine::Time::FrameCount();
        headless.RunFrames(200);
        routine.push_back(waiter->resumedIn - start);
        invoke.push_back(waiter->calledIn - start);
        realTime.push_back(waiter->realResumedIn - start);
    }
    for (std::size_t i = 0; i < routine.size(); ++i) {
        EXPECT_EQ(routine[i], 30) << "a wait of 0.5 s at 60 frames a second, run " << i;
        EXPECT_EQ(invoke[i], 21) << "a call 0.35 s later, run " << i;
        EXPECT_EQ(realTime[i], 150) << "a wait of 2.5 s of real time, run " << i;
    }
}

// After ResetFixedPhase the steps fall in the same frames, whatever part of a step had passed.
TEST(Clock, AFreshFixedPhaseStepsInTheSameFramesHoweverItWasReached) {
    std::vector<std::vector<int>> patterns;
    for (const int before : {0, 1, 2, 3, 4, 5}) {
        engine::App app;
        engine::HeadlessBackend headless(app);
        auto* counter = engine::SceneObject::Create("C")->AddComponent<StepCounter>();
        headless.RunFrames(before);
        app.GetClock().ResetFixedPhase();
        std::vector<int> steps;
        for (int frame = 0; frame < 12; ++frame) {
            const int was = counter->steps;
            headless.RunFrames(1);
            steps.push_back(counter->steps - was);
        }
        patterns.push_back(steps);
    }
    for (std::size_t i = 1; i < patterns.size(); ++i) EXPECT_EQ(patterns[i], patterns[0]) << "after " << i << " frames";
    EXPECT_EQ(patterns[0], (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
}

} // namespace
