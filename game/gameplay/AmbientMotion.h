#pragma once
// Props that swing by themselves, each on a per-frame stream of game time (they stand still while
// the game is paused at time scale 0, like the rest of the level):
// - RotateAnimation turns its object from `from` to `to` once every 1/speed seconds, shaped by
//   `ease`, then starts over; it follows while enabled and starts again on each enable.
// - SineMoveAnimation moves its object between two local positions and back, shaped by `ease`; it
//   starts before its first frame and, once disabled, stays where it was.

#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "engine/rx/Observable.h"

class RotateAnimation : public engine::Component {
    ENGINE_OBJECT(RotateAnimation, engine::Component, "RotateAnimation")
public:
    static void Bind(engine::TypeBuilder<RotateAnimation>& type);

    // Cycles per second.
    float speed = 1.0f;
    // Seconds added to the game's time, so that props side by side swing apart.
    float offset = 0.0f;
    // Local Euler angles in degrees at the start and the end of a cycle.
    engine::Vector3 from;
    engine::Vector3 to;
    // Over 0..1 of a cycle; its value is clamped to 0..1.
    engine::AnimationCurve ease = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Subscription updater;

    void OnEnable() override;

private:
    void Swing();
};

class SineMoveAnimation : public engine::Component {
    ENGINE_OBJECT(SineMoveAnimation, engine::Component, "SineMoveAnimation")
public:
    static void Bind(engine::TypeBuilder<SineMoveAnimation>& type);

    // Trips from startPos to endPos per second; there and back takes 2/speed seconds.
    float speed = 1.0f;
    engine::Vector3 startPos;
    engine::Vector3 endPos;
    engine::AnimationCurve ease = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Subscription updater;

    void Start() override;

private:
    void Move();
};
