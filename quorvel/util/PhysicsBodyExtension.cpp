/*
 * Draws a magnitude and then a sign from the engine's global generator, so each value takes two
 * draws.
 */
#include "quorvel/util/PhysicsBodyExtension.h"

#include "engine/math/Random.h"

namespace Quorvel::Extensions {

float PhysicsBodyExtension::GetRandomValue(float minForce, float maxForce) {
    const float magnitude = engine::Random::Range(minForce, maxForce);
    return engine::Random::Range(0, 2) == 0 ? -magnitude : magnitude;
}

} // namespace Quorvel::Extensions
