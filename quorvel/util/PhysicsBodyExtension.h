#pragma once
// Random pushes for physics bodies.

#include "engine/math/Vector3.h"

namespace Quorvel::Extensions {

class PhysicsBodyExtension {
public:
    PhysicsBodyExtension() = delete;

    // A value whose magnitude is drawn uniformly from [minForce, maxForce] (both ends included) and
    // whose sign is drawn next: negative on 0, positive on 1 of the engine's draw from 0..1.
    static float GetRandomValue(float minForce, float maxForce);

    // Adds a continuous force to the body whose x, y and z are drawn, in that order, with
    // GetRandomValue(minForce, maxForce).
    template <class T>
    static void RandomDash(T& body, float minForce, float maxForce) {
        const float x = GetRandomValue(minForce, maxForce);
        const float y = GetRandomValue(minForce, maxForce);
        const float z = GetRandomValue(minForce, maxForce);
        body.AddForce(engine::Vector3(x, y, z));
    }
};

} // namespace Quorvel::Extensions
