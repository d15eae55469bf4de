#pragma once
// Easing curves: map the linear progress of a tween (0 at its start, 1 at its end) to the share of
// the way its value has gone. Every curve starts at 0 and ends at 1; back and elastic overshoot
// in between, and a tween's value follows them past its end points.
//
// Tweens that set no ease use Ease::OutQuad, a quick start that settles gently.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// The ease of tweens that do not choose one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far back eases pull past their ends; 1.70158 makes a 10% overshoot.
inline constexpr float kDefaultOvershoot = 1.70158f;
// One past the last ease, for walking them all.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased share for the linear progress t, which is clamped to 0..1 (so 0 and 1 map exactly to 0
// and 1). `overshoot` shapes the back eases only.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);

// The ease's name as authored data writes it ("OutCirc", "InOutBack", ...).
std::string_view EaseName(Ease ease);
// The ease with that name, or none for a name that is not one; case matters.
std::optional<Ease> EaseFromName(std::string_view name);

} // namespace engine
