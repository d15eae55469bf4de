/*
 * Both components work out their pose afresh from game time on each update instead of adding small
 * steps, so errors do not build up and the frame rate does not change the path.
 */
#include "game/gameplay/AmbientMotion.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/runtime/Clock.h"

void RotateAnimation::Bind(engine::TypeBuilder<RotateAnimation>& type) {
    type.Field("speed", &RotateAnimation::speed)
        .Field("offset", &RotateAnimation::offset)
        .Field("from", &RotateAnimation::from)
        .Field("to", &RotateAnimation::to)
        .Field("ease", &RotateAnimation::ease);
}

void RotateAnimation::OnEnable() {
    updater = engine::Observable::EveryUpdate().TakeUntilDisable(*this).Subscribe([this](std::int64_t) { Swing(); });
}

void RotateAnimation::Swing() {
    const float cycles = (engine::Time::GameTime() + offset) * speed;
    // Keeps the fraction of the current cycle, 0 up to 1: 2.5 cycles give 0.5. Using floor keeps
    // this true for negative values, where -0.25 gives 0.75.
    const float p = cycles - std::floor(cycles);
    const float e = engine::Mathf::Clamp01(ease.Evaluate(p));
    GetTransform().SetLocalRotation(engine::Quaternion::Euler(from + (to - from) * e));
}

void SineMoveAnimation::Bind(engine::TypeBuilder<SineMoveAnimation>& type) {
    type.Field("speed", &SineMoveAnimation::speed)
        .Field("startPos", &SineMoveAnimation::startPos)
        .Field("endPos", &SineMoveAnimation::endPos)
        .Field("ease", &SineMoveAnimation::ease);
}

void SineMoveAnimation::Start() {
    updater = engine::Observable::EveryUpdate().TakeUntilDisable(*this).Subscribe([this](std::int64_t) { Move(); });
}

void SineMoveAnimation::Move() {
    const float trips = engine::Time::GameTime() * speed;
    // A triangle wave that repeats every two trips: 0.5 trips give 0.5, 1 gives 1 (at endPos), 1.5
    // gives 0.5 on the way back and 2 gives 0.
    const float p = 1.0f - std::fabs(trips - 2.0f * std::floor(trips * 0.5f) - 1.0f);
    const float e = engine::Mathf::Clamp01(ease.Evaluate(p));
    GetTransform().SetLocalPosition(startPos + (endPos - startPos) * e);
}
