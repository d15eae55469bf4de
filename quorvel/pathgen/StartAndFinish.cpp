/*
 * Handles the pair of objects that mark the two ends of a path. Removal and placement treat them
 * as a unit and return early unless both exist. Placement takes each pose from the path first and
 * levels the roll afterwards.
 */
#include "quorvel/pathgen/StartAndFinish.h"

#include <fmt/format.h>

#include "engine/core/World.h"

using namespace engine;

namespace StartAndFinish {

void RemoveBoth(Ref<SceneObject>& start, Ref<SceneObject>& finish) {
    if (!start || !finish) return;
    Object::DestroyImmediate(start.Get());
    Object::DestroyImmediate(finish.Get());
    // The references are the caller's own, so clearing them makes a repeated call return at the
    // check above.
    start = nullptr;
    finish = nullptr;
}

void PlaceAtEnd(const PathComponent& path, SceneObject& object, bool atFinish) {
    const VertexPath& vertexPath = path.GetVertexPath();
    const float distance = atFinish ? vertexPath.Length() : 0.0f;
    object.GetTransform().SetPositionAndRotation(vertexPath.GetPointAtDistance(distance, EndOfPathInstruction::Stop),
                                                 vertexPath.GetRotationAtDistance(distance, EndOfPathInstruction::Stop));
}

void PlaceBoth(const PathComponent& path, SceneObject* start, SceneObject* finish) {
    if (!start || !finish) return;
    PlaceAtEnd(path, *start, false);
    PlaceAtEnd(path, *finish, true);
    // Has to come after both placements, because each one overwrites the whole rotation. Path
    // angles of (10, 90, 25) end up as (10, 90, 0).
    AdjustRotations(start, finish);
}

void AdjustRotations(SceneObject* start, SceneObject* finish) {
    for (SceneObject* object : {finish, start}) {
        if (!object) continue;
        Transform& transform = object->GetTransform();
        const Vector3 angles = transform.GetEulerAngles();
        transform.SetEulerAngles(Vector3(angles.x, angles.y, 0.0f));
    }
}

SceneObject& CloneTemplate(const Ref<SceneObject>& original, Transform& parent, const char* setting) {
    const SceneObject* source = original.Get();
    if (!source) throw MissingReference(fmt::format("{} is not set", setting));
    return *World::Current().Clone(*source, &parent);
}

} // namespace StartAndFinish
