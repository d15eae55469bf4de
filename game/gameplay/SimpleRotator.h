#pragma once
// SimpleRotator: spins its object about its own axes, rotationSpeed degrees per second of game
// time about each of x, y and z.

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Quorvel::Utility {

class SimpleRotator : public engine::Component {
    ENGINE_OBJECT(SimpleRotator, engine::Component, "Quorvel.Utility.SimpleRotator")
public:
    static void Bind(engine::TypeBuilder<SimpleRotator>& type);

    engine::Vector3 rotationSpeed;

    void Update() override;
};

} // namespace Quorvel::Utility
