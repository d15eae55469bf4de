#pragma once
// Scalar helpers for gameplay code. Angles are in degrees unless a name says radians; the
// trigonometric wrappers take radians because they sit directly on <cmath>.

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    // Multiply degrees by Deg2Rad to get radians, radians by Rad2Deg to get degrees.
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive normal float. A denormal would vanish on targets that flush them to zero,
    // which would make Approximately(0, 0) false there.
    static constexpr float Epsilon = FLT_MIN;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // Clamp(value, min, max): min when value < min, max when value > max, else value.
    static constexpr float Clamp(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static constexpr int Clamp(int value, int min, int max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    // Lerp(a, b, t): a at t = 0, b at t = 1; t is clamped to 0..1. LerpUnclamped extrapolates.
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value sits between a and b, clamped to 0..1; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Maps value linearly from [fromMin, fromMax] to [toMin, toMax] without clamping; toMin when
    // the source range is empty.
    static constexpr float Remap(float value, float fromMin, float fromMax, float toMin, float toMax) {
        if (fromMin == fromMax) return toMin;
        return toMin + (value - fromMin) * (toMax - toMin) / (fromMax - fromMin);
    }

    // Steps current toward target by at most maxDelta, never past it. A negative maxDelta moves away.
    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    // Like MoveTowards for angles in degrees, taking the short way round. The result is not wrapped.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }
    // Shortest signed difference target - current in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    // Lerp for angles in degrees that goes the short way round; t is clamped to 0..1.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

    // Wraps t into [0, length], like a modulo that stays positive for negative t.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    // Bounces t back and forth between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Hermite ease between from and to; t is clamped to 0..1.
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    // True when a and b differ by less than a millionth of the larger magnitude, with a floor of a
    // few Epsilon so values at zero compare equal.
    static constexpr bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }
    // 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // Rounds to the nearest integer with ties to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2),
    // independent of the floating-point rounding mode.
    static float Round(float f) {
        float whole = 0.0f;
        const float fraction = std::modf(f, &whole);
        if (Abs(fraction) != 0.5f) return std::round(f);
        return std::fmod(whole, 2.0f) == 0.0f ? whole : whole + Sign(f);
    }
    // The *ToInt conversions saturate at INT_MIN / INT_MAX and turn NaN into 0.
    static int RoundToInt(float f) { return SaturateToInt(Round(f)); }
    static int FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
    static int CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }

    static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
    // INT_MIN has no positive counterpart, so it saturates to INT_MAX.
    static constexpr int Abs(int value) {
        if (value == INT_MIN) return INT_MAX;
        return value < 0 ? -value : value;
    }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }

    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Exp(float power) { return std::exp(power); }
    // Natural logarithm; the two-argument form takes any base.
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    // Critically damped spring that follows target without overshooting it. Keep currentVelocity
    // between calls; smoothTime is roughly the time to reach the target; pass Infinity as maxSpeed
    // for no speed limit. A deltaTime that is not positive returns current and leaves the velocity alone.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    // SmoothDamp for angles in degrees, following the short way round.
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime) {
        target = current + DeltaAngle(current, target);
        return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
    }

private:
    static int SaturateToInt(float whole) {
        if (std::isnan(whole)) return 0;
        // 2^31 is the first float past INT_MAX; -2^31 itself converts exactly.
        if (whole >= 2147483648.0f) return INT_MAX;
        if (whole <= -2147483648.0f) return INT_MIN;
        return static_cast<int>(whole);
    }
};

} // namespace engine
