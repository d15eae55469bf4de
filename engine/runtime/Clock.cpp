/*
 * Turns measured frame lengths into whole ticks and adds them to separate scaled and unscaled
 * totals. BeginFrame also feeds scaled time to an accumulator, which TakeFixedStep then drains one
 * step per call. Time forwards to the clock last given to Use, or to an idle one.
 */
#include "engine/runtime/Clock.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

// The negated test also catches not-a-number. The cap keeps the product well within 64 bits, and
// it limits waits converted here as well as frames.
Clock::Ticks Clock::ToTicks(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<Ticks>(std::llround(std::min(seconds, kLongestFrame) * static_cast<double>(kTicksPerSecond)));
}

// The cap comes before the scale: 0.5 s at scale 2 gives 2/3 s of game time.
void Clock::BeginFrame(double unscaledDelta) {
    if (!(unscaledDelta >= 0)) unscaledDelta = 0;
    realDeltaTime_ = unscaledDelta;
    ++frameCount_;
    unscaledDeltaTicks_ = ToTicks(unscaledDelta);
    unscaledTicks_ += unscaledDeltaTicks_;
    // A stall (a load, a breakpoint) must not become one giant step of game time.
    deltaTicks_ = ToTicks(std::min(unscaledDelta, kMaximumDeltaTime) * timeScale_);
    gameTicks_ += deltaTicks_;
    fixedAccumulator_ += deltaTicks_;
}

void Clock::BeginPausedFrame(double unscaledDelta) {
    realDeltaTime_ = unscaledDelta >= 0 ? unscaledDelta : 0;
    deltaTicks_ = 0;
    unscaledDeltaTicks_ = 0;
}

// A step is 75,497,472 ticks. Frames of 1/60 s add 62,914,560 each, so from zero the first frame
// takes none and the second takes one, leaving 50,331,648.
bool Clock::TakeFixedStep() {
    static const Ticks step = ToTicks(kFixedStep);
    if (fixedAccumulator_ < step) {
        inFixedStep_ = false;
        return false;
    }
    fixedAccumulator_ -= step;
    fixedTicks_ += step;
    inFixedStep_ = true;
    return true;
}

void Clock::SetTimeScale(float scale) {
    if (!(scale >= 0) || std::isinf(scale))
        throw std::invalid_argument("The time scale must be a finite number of at least 0, got " + std::to_string(scale));
    timeScale_ = scale;
}

namespace {
Clock* currentClock = nullptr;
Clock idle;  // read when no app runs, so authoring code may ask the time
} // namespace

void Time::Use(Clock* clock) { currentClock = clock; }
Clock& Time::Current() { return currentClock ? *currentClock : idle; }
float Time::DeltaTime() { return Current().DeltaTime(); }
float Time::UnscaledDeltaTime() { return Current().UnscaledDeltaTime(); }
float Time::GameTime() { return static_cast<float>(Current().GameTime()); }
float Time::UnscaledTime() { return static_cast<float>(Current().UnscaledTime()); }
float Time::TimeScale() { return Current().TimeScale(); }
void Time::SetTimeScale(float scale) { Current().SetTimeScale(scale); }
std::int64_t Time::FrameCount() { return Current().FrameCount(); }

} // namespace engine
