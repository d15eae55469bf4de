/*
 * Binds an item kind's mass and registers the range check to run after loading, so that a bad
 * value throws rather than reaching a pan's total.
 */
#include "game/gameplay/CollectableData.h"

#include <stdexcept>

#include <fmt/format.h>

void CollectableData::Bind(engine::TypeBuilder<CollectableData>& type) {
    type.Field("mass", &CollectableData::mass).AfterLoad(&CollectableData::CheckMass);
}

void CollectableData::CheckMass() {
    // Negated so that NaN fails it too.
    if (!(mass > 0.0f && mass <= kMaxMass))
        throw std::invalid_argument(
            fmt::format("fields.mass: an item weighs more than 0 and at most {:g}, not {:g}", kMaxMass, mass));
}
