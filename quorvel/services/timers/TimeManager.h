#pragma once
// TimeManager: sets the engine's time scale at once, or tweens it on real time so that the tween runs
// to its end even while the scale it sets is 0. A new call stops the tween of the last one where it is.

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

class TimeManager {
public:
    TimeManager() = delete;

    // Stops a running time-scale tween and sets the scale at once. A negative scale is refused with
    // std::invalid_argument, as by the engine's clock.
    static void SetTime(float timeScale);
    // Stops a running time-scale tween and tweens the scale from where it stands to `timeScale` over
    // `duration` seconds of real time with `ease`. An ease that overshoots below 0 holds the scale at 0.
    static void SetTime(float timeScale, float duration, engine::Ease ease);
    // The scale the game is heading for: where a running time-scale tween ends, else the scale now.
    static float Target();

private:
    // The tween that last drove the time scale; a handle to a finished or killed tween, or to one of an
    // app that has ended, is harmless to kill again.
    static engine::Tween timeTween;
    static float tweenTarget;
};
