#pragma once
// The start and finish objects that the generators place at the two ends of their path, handled the
// same way by every generator.

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/path/PathComponent.h"

namespace StartAndFinish {

// Destroys both objects at once, but only when both exist: a lone one is left alone.
void RemoveBoth(engine::Ref<engine::SceneObject>& start, engine::Ref<engine::SceneObject>& finish);
// With both objects present, puts the start at distance 0 and the finish at the measured length of
// the path, each with the path's rotation there and its roll cleared. Otherwise does nothing.
void PlaceBoth(const engine::PathComponent& path, engine::SceneObject* start, engine::SceneObject* finish);
// Puts one object at the start or the end of the path, with the path's rotation there, roll cleared.
void PlaceAtEnd(const engine::PathComponent& path, engine::SceneObject& object, bool atFinish);
// Keeps the x and y Euler angles and sets the z (roll) angle to 0, finish first, then start.
void AdjustRotations(engine::SceneObject* start, engine::SceneObject* finish);
// A clone of `original` (a template's root) under `parent`; throws engine::MissingReference naming
// the setting when there is no template.
engine::SceneObject& CloneTemplate(const engine::Ref<engine::SceneObject>& original, engine::Transform& parent,
                                   const char* setting);

} // namespace StartAndFinish
