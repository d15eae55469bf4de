#pragma once
// Clock: the app's time. Scaled game time stops at time scale 0; unscaled and real time go on.
// Time reads the current app's clock.

#include <cstdint>

namespace engine {

class Clock {
public:
    static constexpr double kFixedStep = 0.02;
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

    // Starts a frame that lasted `unscaledDelta` seconds of real time.
    void BeginFrame(double unscaledDelta);
    // Starts a frame of a paused app: no time passes, scaled or unscaled, and the frame is not counted.
    void BeginPausedFrame(double unscaledDelta);
    // How many fixed steps the scaled time of this frame makes due; each is taken with TakeFixedStep.
    bool TakeFixedStep();
    void EndFixedSteps() { inFixedStep_ = false; }

    float DeltaTime() const { return inFixedStep_ ? static_cast<float>(kFixedStep) : static_cast<float>(deltaTime_); }
    float UnscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    // The real time the frame lasted, paused or not, uncapped: for tools drawn over a paused game.
    double RealDeltaTime() const { return realDeltaTime_; }
    double GameTime() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    double FixedTime() const { return fixedTime_; }
    float TimeScale() const { return timeScale_; }
    // Negative or not-a-number scales are refused with std::invalid_argument.
    void SetTimeScale(float scale);
    std::int64_t FrameCount() const { return frameCount_; }
    bool InFixedStep() const { return inFixedStep_; }

private:
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double realDeltaTime_ = 0;
    double gameTime_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    float timeScale_ = 1;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

// The current app's clock, as the frame code reads it.
class Time {
public:
    // Seconds of scaled time since the last frame (the fixed step inside fixed updates).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime() { return static_cast<float>(Clock::kFixedStep); }
    // Scaled seconds since start-up.
    static float GameTime();
    // Real seconds since start-up, not affected by the time scale.
    static float UnscaledTime();
    static float RealtimeSinceStartup() { return UnscaledTime(); }
    static float TimeScale();
    static void SetTimeScale(float scale);
    static std::int64_t FrameCount();

    // The clock Time reads; the app sets it.
    static void Use(Clock* clock);
    static Clock& Current();
};

} // namespace engine
