#pragma once
// The trapezoidal state-variable filter: a standard second-order filter that matches the
// bilinear-transform design while its cut-off stands and, unlike the direct forms, stays smooth
// while the cut-off moves. One step gives the low-pass and the band-pass outputs together.

#include <cmath>

namespace engine {

struct StateVariableFilter {
    // Tunes to `hertz` at `sampleRate` with quality `q` (0.7071: Butterworth).
    void Tune(float hertz, float q, float sampleRate) {
        const float g = std::tan(3.14159265358979f * hertz / sampleRate);
        a1 = 1.0f / (1.0f + g * (g + 1.0f / q));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Filters one sample; returns the low-pass output and leaves the band-pass one in `band`.
    float Step(float x) {
        const float v3 = x - s2;
        const float v1 = a1 * s1 + a2 * v3;
        const float v2 = s2 + a2 * s1 + a3 * v3;
        s1 = 2.0f * v1 - s1;
        s2 = 2.0f * v2 - s2;
        band = v1;
        return v2;
    }
    // Clears state that has decayed into denormals, which are slow on most processors and inaudible.
    void Flush() {
        if (std::abs(s1) < 1e-20f) s1 = 0.0f;
        if (std::abs(s2) < 1e-20f) s2 = 0.0f;
    }

    float a1 = 1, a2 = 0, a3 = 0;  // coefficients
    float s1 = 0, s2 = 0;          // integrator states
    float band = 0;
};

} // namespace engine
