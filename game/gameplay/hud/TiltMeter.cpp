/*
 * Reads the scale's tilt once per Update and derives the needle, the tint and the warning from it.
 * Two timers carry over between frames, one for the sound and one for the wobble, and warning_
 * keeps the previous frame's state until both have been handled, which is how the start of a
 * warning is recognised.
 */
#include "game/gameplay/hud/TiltMeter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/runtime/Clock.h"
#include "game/gameplay/GameSound.h"
#include "game/gameplay/ScaleController.h"

namespace {

// Degrees either way and turns a second of the warning wobble.
constexpr float kWobbleDegrees = 5.0f;
constexpr float kWobbleHertz = 4.5f;

} // namespace

void TiltMeter::Bind(engine::TypeBuilder<TiltMeter>& type) {
    type.Field("needle", &TiltMeter::needle)
        .Field("travel", &TiltMeter::travel)
        .Field("tinted", &TiltMeter::tinted)
        .Field("wobble", &TiltMeter::wobble)
        .Field("cautionFrom", &TiltMeter::cautionFrom)
        .Field("warnAt", &TiltMeter::warnAt)
        .Field("calmColor", &TiltMeter::calmColor)
        .Field("cautionColor", &TiltMeter::cautionColor)
        .Field("warnColor", &TiltMeter::warnColor)
        .Field("warningInterval", &TiltMeter::warningInterval);
}

// Keeps the scale it found and searches again once that reference is empty, so a new level's scale
// is picked up.
ScaleController* TiltMeter::Scale() {
    if (ScaleController* scale = scale_.Get()) return scale;
    scale_ = engine::World::Current().FindObjectOfType<ScaleController>();
    return scale_.Get();
}

void TiltMeter::Update() {
    const ScaleController* scale = Scale();
    shown_ = scale ? scale->currentfloat : 0.0f;
    const float size = std::fabs(shown_);
    // A finished level ends the sound and the wobble, but the tint below goes by size alone and
    // stays.
    const bool warning = scale && !scale->finish && size >= warnAt;

    // A tilt of -21 gives -0.5, which is -150 at the default travel; beyond the fail bound the
    // needle rests at its end.
    const float reach = engine::Mathf::Clamp(shown_ / ScaleController::kFailTilt, -1.0f, 1.0f);
    if (engine::ui::RectTransform* moved = needle.Get()) moved->SetAnchoredPosition({reach * travel, 0.0f});

    // By default a tilt of 20 lies a third of the way from calm to caution.
    engine::Color color = calmColor;
    if (size >= warnAt)
        color = warnColor;
    else if (size > cautionFrom)
        color = engine::Color::Lerp(calmColor, cautionColor, (size - cautionFrom) / std::max(1e-3f, warnAt - cautionFrom));
    for (const engine::Ref<engine::ui::Image>& part : tinted)
        if (engine::ui::Image* image = part.Get()) image->SetColor(color);

    const float dt = engine::Time::DeltaTime();
    if (warning) {
        // Starting at a full interval makes the sound play on the warning's first frame.
        sinceTick_ = warning_ ? sinceTick_ + dt : warningInterval;
        if (sinceTick_ >= warningInterval) {
            sinceTick_ = 0.0f;
            PlayGameSound("Warning");
        }
        wobbleTime_ += dt;
    } else {
        // The next warning then swings out from upright.
        wobbleTime_ = 0.0f;
    }
    warning_ = warning;
    if (engine::Transform* shaken = wobble.Get()) {
        // The factor 6.2831853 is a full turn in radians, so one swing to and fro takes about 0.22
        // s.
        const float angle = warning ? kWobbleDegrees * std::sin(wobbleTime_ * kWobbleHertz * 6.2831853f) : 0.0f;
        shaken->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
    }
}
