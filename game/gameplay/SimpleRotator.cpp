/*
 * Scales the speed by the frame's game time, so the turning rate does not depend on the frame
 * rate.
 */
#include "game/gameplay/SimpleRotator.h"

#include "engine/runtime/Clock.h"

namespace Quorvel::Utility {

void SimpleRotator::Bind(engine::TypeBuilder<SimpleRotator>& type) {
    type.Field("rotationSpeed", &SimpleRotator::rotationSpeed);
}

void SimpleRotator::Update() { GetTransform().Rotate(rotationSpeed * engine::Time::DeltaTime()); }

} // namespace Quorvel::Utility
