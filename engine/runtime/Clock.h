#pragma once
// Clock: the app's time. Scaled game time stops at time scale 0; unscaled and real time go on.
// Time reads the current app's clock.
//
// Time is counted in whole ticks of 1 / (3600 x 2^20) s. Frames of 1/30, 1/60, 1/120 or 1/144 s and
// the 0.02 s fixed step are whole numbers of ticks, so times add up exactly: a wait of a given length
// ends in the same frame, and the fixed steps fall in the same frames, whatever the clock read when
// it began. Frame times in double seconds, as backends measure them, become ticks as a frame begins.

#include <cstdint>

namespace engine {

class Clock {
public:
    using Ticks = std::int64_t;
    static constexpr Ticks kTicksPerSecond = Ticks{3600} << 20;
    static constexpr double kFixedStep = 0.02;
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;
    // The longest frame counted, in real time: a frame time beyond it (a machine that slept) is taken as this.
    static constexpr double kLongestFrame = 1.0e6;

    // The nearest whole number of ticks to `seconds` (0 for a negative or not-a-number time).
    static Ticks ToTicks(double seconds);
    static double ToSeconds(Ticks ticks) { return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond); }

    // Starts a frame that lasted `unscaledDelta` seconds of real time.
    void BeginFrame(double unscaledDelta);
    // Starts a frame of a paused app: no time passes, scaled or unscaled, and the frame is not counted.
    void BeginPausedFrame(double unscaledDelta);
    // How many fixed steps the scaled time of this frame makes due; each is taken with TakeFixedStep.
    bool TakeFixedStep();
    void EndFixedSteps() { inFixedStep_ = false; }
    // The next fixed step falls due a whole step of scaled time from now, whatever part of one had
    // passed: a level that starts here steps its physics in the same frames however it was reached.
    void ResetFixedPhase() { fixedAccumulator_ = 0; }

    float DeltaTime() const { return inFixedStep_ ? static_cast<float>(kFixedStep) : static_cast<float>(ToSeconds(deltaTicks_)); }
    float UnscaledDeltaTime() const { return static_cast<float>(ToSeconds(unscaledDeltaTicks_)); }
    // The real time the frame lasted, paused or not, uncapped: for tools drawn over a paused game.
    double RealDeltaTime() const { return realDeltaTime_; }
    double GameTime() const { return ToSeconds(GameTicks()); }
    double UnscaledTime() const { return ToSeconds(unscaledTicks_); }
    double FixedTime() const { return ToSeconds(fixedTicks_); }
    // The same times in ticks, for waits that must end exactly.
    Ticks GameTicks() const { return inFixedStep_ ? fixedTicks_ : gameTicks_; }
    Ticks UnscaledTicks() const { return unscaledTicks_; }
    float TimeScale() const { return timeScale_; }
    // Negative or not-a-number scales are refused with std::invalid_argument.
    void SetTimeScale(float scale);
    std::int64_t FrameCount() const { return frameCount_; }
    bool InFixedStep() const { return inFixedStep_; }

private:
    Ticks deltaTicks_ = 0;
    Ticks unscaledDeltaTicks_ = 0;
    double realDeltaTime_ = 0;
    Ticks gameTicks_ = 0;
    Ticks unscaledTicks_ = 0;
    Ticks fixedTicks_ = 0;
    Ticks fixedAccumulator_ = 0;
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
