#include "engine/math/Random.h"

#include <cmath>

#include "engine/math/Mathf.h"

// Float results are computed one operation per statement so that no compiler fuses a multiply and
// an add into an FMA, which would round differently on some targets and change the sequence.

namespace engine {

namespace {

constexpr std::uint32_t Step(Random::State& state) {
    std::uint32_t t = state.s0;
    t ^= t << 11;
    t ^= t >> 8;
    state.s0 = state.s1;
    state.s1 = state.s2;
    state.s2 = state.s3;
    state.s3 ^= state.s3 >> 19;
    state.s3 ^= t;
    return state.s3;
}

constexpr Random::State Seeded(std::uint32_t seed) {
    Random::State state;
    state.s0 = seed;
    state.s1 = 1812433253u * state.s0 + 1u;
    state.s2 = 1812433253u * state.s1 + 1u;
    state.s3 = 1812433253u * state.s2 + 1u;
    // Straight after seeding, the first outputs of neighbouring seeds differ by a near-constant
    // step (seed 1, 2, 3 give evenly spaced first values). A few discarded steps mix that away,
    // which matters when callers seed with small consecutive numbers such as a level index.
    for (int i = 0; i < 8; ++i) Step(state);
    return state;
}

constinit Random::State g_state = Seeded(Random::defaultSeed);

std::uint32_t Next() { return Step(g_state); }

// Uniform in [-1, 1]; doubling is exact, so the subtraction is the only rounding.
float Signed() {
    const float doubled = 2.0f * Random::Value();
    return doubled - 1.0f;
}

float SumOfSquares(float a, float b) {
    const float aa = a * a;
    const float bb = b * b;
    return aa + bb;
}

float SumOfSquares(float a, float b, float c) {
    const float ab = SumOfSquares(a, b);
    const float cc = c * c;
    return ab + cc;
}

} // namespace

void Random::InitState(std::uint32_t seed) { g_state = Seeded(seed); }

Random::State Random::GetState() { return g_state; }

void Random::SetState(const State& state) { g_state = state == State{} ? Seeded(defaultSeed) : state; }

float Random::Value() {
    // The top 23 bits over 2^23 - 1: both 0 and 1 are exact results of the division.
    return static_cast<float>(Next() >> 9) / 8388607.0f;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Unsigned arithmetic covers spans up to 2^32 - 1 without overflow.
    const std::uint32_t span = static_cast<std::uint32_t>(maxExclusive) - static_cast<std::uint32_t>(minInclusive);
    // Draws below 2^32 mod span would make the low residues more likely; skip them.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t draw = Next();
    while (draw < threshold) draw = Next();
    return static_cast<int>(static_cast<std::uint32_t>(minInclusive) + draw % span);
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Weighting both ends, rather than min + (max - min) * t, hits max exactly at t = 1 and cannot
    // overflow for bounds of opposite sign near the float limits.
    const float t = Value();
    const float fromMin = minInclusive * (1.0f - t);
    const float fromMax = maxInclusive * t;
    const float value = fromMin + fromMax;
    return Mathf::Clamp(value, Mathf::Min(minInclusive, maxInclusive), Mathf::Max(minInclusive, maxInclusive));
}

Vector2 Random::InsideUnitCircle() {
    // Rejection sampling: uniform, and free of sin/cos, whose results differ between C libraries.
    for (;;) {
        const float x = Signed();
        const float y = Signed();
        if (SumOfSquares(x, y) <= 1.0f) return {x, y};
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const float x = Signed();
        const float y = Signed();
        const float z = Signed();
        if (SumOfSquares(x, y, z) <= 1.0f) return {x, y, z};
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        const float x = Signed();
        const float y = Signed();
        const float z = Signed();
        const float sqrMagnitude = SumOfSquares(x, y, z);
        // Points very near the center have too few significant bits to project well.
        if (sqrMagnitude > 1e-6f && sqrMagnitude <= 1.0f) {
            const float magnitude = std::sqrt(sqrMagnitude);
            return {x / magnitude, y / magnitude, z / magnitude};
        }
    }
}

Quaternion Random::RotationUniform() {
    // Two points in the unit disk, lifted onto the 4D unit sphere: uniform over orientations.
    float x1 = 0.0f, y1 = 0.0f, s1 = 0.0f;
    do {
        x1 = Signed();
        y1 = Signed();
        s1 = SumOfSquares(x1, y1);
    } while (s1 >= 1.0f);
    float x2 = 0.0f, y2 = 0.0f, s2 = 0.0f;
    do {
        x2 = Signed();
        y2 = Signed();
        s2 = SumOfSquares(x2, y2);
    } while (s2 >= 1.0f || s2 < 1e-6f);
    const float remaining = 1.0f - s1;
    const float scale = std::sqrt(remaining / s2);
    return {x1, y1, x2 * scale, y2 * scale};
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
    const float h = Range(hueMin, hueMax);
    const float s = Range(saturationMin, saturationMax);
    const float v = Range(valueMin, valueMax);
    const float a = Range(alphaMin, alphaMax);
    Color color = Color::HSVToRGB(h, s, v);
    color.a = a;
    return color;
}

} // namespace engine
