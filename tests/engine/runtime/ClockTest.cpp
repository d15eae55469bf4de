#include <gtest/gtest.h>

#include "engine/runtime/App.h"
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

} // namespace
