/*
 * Exposes the mass of an item kind to authored assets.
 */
#include "game/gameplay/CollectableData.h"

void CollectableData::Bind(engine::TypeBuilder<CollectableData>& type) { type.Field("mass", &CollectableData::mass); }
