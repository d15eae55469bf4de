#pragma once
// Process-wide pseudo-random numbers for gameplay. The generator is our own xorshift128 with
// integer-only state updates, and derived values avoid libm transcendentals, so a seed gives the
// same sequence with every compiler, standard library and platform. Not thread-safe: call it from
// the game thread, or save and restore State around another user.

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Random {
public:
    // The generator's complete state; copy it out and back in to replay a sequence.
    struct State {
        std::uint32_t s0 = 0;
        std::uint32_t s1 = 0;
        std::uint32_t s2 = 0;
        std::uint32_t s3 = 0;
    };

    // The generator starts as if InitState(defaultSeed) had run, so runs repeat unless seeded.
    static constexpr std::uint32_t defaultSeed = 12345u;

    Random() = delete;

    // Restarts the sequence from a 32-bit seed; every seed, 0 included, gives a usable state.
    static void InitState(std::uint32_t seed);
    static State GetState();
    // An all-zero state would make xorshift emit zeros forever, so it is taken as defaultSeed's.
    static void SetState(const State& state);

    // Uniform float in [0, 1]. Both ends can come up, each with probability 2^-23.
    static float Value();
    // Uniform int in [minInclusive, maxExclusive), without modulo bias, over any span up to
    // INT_MIN..INT_MAX. Returns minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float between the two bounds, both included (they may come in either order).
    static float Range(float minInclusive, float maxInclusive);

    // Uniform point in the unit disk / ball (magnitude <= 1) and on the unit sphere (magnitude 1).
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    // Rotation drawn uniformly from all orientations.
    static Quaternion RotationUniform();
    // Opaque-by-default color drawn uniformly in hue, saturation, value and alpha within the ranges.
    static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                          float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                          float alphaMin = 1.0f, float alphaMax = 1.0f);
};

constexpr bool operator==(const Random::State& a, const Random::State& b) {
    return a.s0 == b.s0 && a.s1 == b.s1 && a.s2 == b.s2 && a.s3 == b.s3;
}
constexpr bool operator!=(const Random::State& a, const Random::State& b) { return !(a == b); }

} // namespace engine
