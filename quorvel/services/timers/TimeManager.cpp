/*
 * Both overloads kill the shared tween before touching the scale, since a tween still running
 * would overwrite the new value on its next step.
 */
#include "quorvel/services/timers/TimeManager.h"

#include <algorithm>

#include "engine/runtime/Clock.h"

engine::Tween TimeManager::timeTween;

void TimeManager::SetTime(float timeScale) {
    timeTween.Kill(false);
    engine::Time::SetTimeScale(timeScale);
}

void TimeManager::SetTime(float timeScale, float duration, engine::Ease ease) {
    timeTween.Kill(false);
    // The start value is read through the getter, so an interrupted fade continues smoothly.
    timeTween = engine::Tween::To([] { return engine::Time::TimeScale(); },
                                  [](float scale) { engine::Time::SetTimeScale(std::max(0.0f, scale)); }, timeScale,
                                  duration)
                    .SetEase(ease)
                    .SetUnscaled(true);
}
