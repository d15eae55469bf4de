#pragma once
// Easing curves: map the linear progress of a tween (0 at its start, 1 at its end) to the share of
// the way its value has gone. Every curve starts at 0 and ends at 1; back and elastic overshoot
// in between, and a tween's value follows them past its end points.
//
// Tweens that set no ease use Ease::OutQuad, a quick start that settles gently.

#include <cmath>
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
inline float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);
// The same for a t known to lie strictly between 0 and 1, as in a running tween's step. Defined here,
// like EvaluateEase, so that a loop over tweens of one ease compiles it in place: the switch then costs
// one well-predicted branch.
[[gnu::always_inline]] inline float EaseBetween(Ease ease, float t, float overshoot = kDefaultOvershoot);

// The ease's name as authored data writes it ("OutCirc", "InOutBack", ...).
std::string_view EaseName(Ease ease);
// The ease with that name, or none for a name that is not one; case matters.
std::optional<Ease> EaseFromName(std::string_view name);

namespace ease_detail {

inline constexpr float kPi = 3.14159265358979323846f;

inline float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

inline float Power(float t, int n) {
    float result = t;
    for (int i = 1; i < n; ++i) result *= t;
    return result;
}

// The in, out and in-out forms of t^n.
inline float InPower(float t, int n) { return Power(t, n); }
inline float OutPower(float t, int n) { return 1.0f - Power(1.0f - t, n); }
inline float InOutPower(float t, int n) {
    if (t < 0.5f) return Power(2.0f, n - 1) * Power(t, n);
    return 1.0f - Power(-2.0f * t + 2.0f, n) / 2.0f;
}

} // namespace ease_detail

inline float EvaluateEase(Ease ease, float t, float overshoot) {
    // Pinning the ends keeps a finished tween exactly on its end value, whatever the formula's rounding
    // (the exponential and elastic formulas alone miss them by about 2^-10).
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return EaseBetween(ease, t, overshoot);
}

inline float EaseBetween(Ease ease, float t, float overshoot) {
    using namespace ease_detail;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return InPower(t, 2);
    case Ease::OutQuad: return OutPower(t, 2);
    case Ease::InOutQuad: return InOutPower(t, 2);
    case Ease::InCubic: return InPower(t, 3);
    case Ease::OutCubic: return OutPower(t, 3);
    case Ease::InOutCubic: return InOutPower(t, 3);
    case Ease::InQuart: return InPower(t, 4);
    case Ease::OutQuart: return OutPower(t, 4);
    case Ease::InOutQuart: return InOutPower(t, 4);
    case Ease::InQuint: return InPower(t, 5);
    case Ease::OutQuint: return OutPower(t, 5);
    case Ease::InOutQuint: return InOutPower(t, 5);
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f;
        return (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
    case Ease::InElastic:
        return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * kPi / 3.0f));
    case Ease::OutElastic:
        return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
    case Ease::InOutElastic: {
        const float wave = std::sin((20.0f * t - 11.125f) * (2.0f * kPi / 4.5f));
        if (t < 0.5f) return -(std::exp2(20.0f * t - 10.0f) * wave) / 2.0f;
        return std::exp2(-20.0f * t + 10.0f) * wave / 2.0f + 1.0f;
    }
    case Ease::InBack: return (overshoot + 1.0f) * t * t * t - overshoot * t * t;
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + (overshoot + 1.0f) * u * u * u + overshoot * u * u;
    }
    case Ease::InOutBack: {
        const float s = overshoot * 1.525f;
        if (t < 0.5f) return (2.0f * t) * (2.0f * t) * ((s + 1.0f) * 2.0f * t - s) / 2.0f;
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((s + 1.0f) * u + s) + 2.0f) / 2.0f;
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    return t;
}

} // namespace engine
