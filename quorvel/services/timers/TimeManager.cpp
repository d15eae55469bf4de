/*
 * Both setters kill the running tween first, so that it cannot overwrite the newly requested
 * scale.
 */
#include "quorvel/services/timers/TimeManager.h"

#include <algorithm>

#include "engine/runtime/Clock.h"

engine::Tween TimeManager::timeTween;
float TimeManager::tweenTarget = 1.0f;

void TimeManager::SetTime(float timeScale) {
    timeTween.Kill(false);
    engine::Time::SetTimeScale(timeScale);
}

void TimeManager::SetTime(float timeScale, float duration, engine::Ease ease) {
    timeTween.Kill(false);
    // Clamped as the tween's setter clamps: a request for -0.5 ends at 0.
    tweenTarget = std::max(0.0f, timeScale);
    timeTween = engine::Tween::To([] { return engine::Time::TimeScale(); },
                                  [](float scale) { engine::Time::SetTimeScale(std::max(0.0f, scale)); }, timeScale,
                                  duration)
                    .SetEase(ease)
                    .SetUnscaled(true);
}

// tweenTarget goes stale once its tween ends or is killed, hence the IsActive check.
float TimeManager::Target() { return timeTween.IsActive() ? tweenTarget : engine::Time::TimeScale(); }
