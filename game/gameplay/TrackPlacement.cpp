/*
 * Works out a pose on a track path from the authored fields and applies it at Awake; calling Place
 * again repeats this with the fields' present values. The path is found first, then the point and
 * direction at the distance, and the pose is built on a levelled copy of that direction.
 */
#include "game/gameplay/TrackPlacement.h"

#include <vector>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/math/Quaternion.h"

void TrackPlacement::Bind(engine::TypeBuilder<TrackPlacement>& type) {
    type.Field("track", &TrackPlacement::track)
        .Field("segment", &TrackPlacement::segment)
        .Field("distance", &TrackPlacement::distance)
        .Field("offset", &TrackPlacement::offset)
        .Field("height", &TrackPlacement::height)
        .Field("yaw", &TrackPlacement::yaw)
        .Field("attach", &TrackPlacement::attach);
}

void TrackPlacement::Awake() { Place(); }

void TrackPlacement::Place() {
    engine::PathComponent* path = track.Get();
    if (!path) {
        const std::vector<engine::PathComponent*> paths =
            engine::World::Current().FindObjectsOfType<engine::PathComponent>(true);
        // With no path loaded even segment 0 throws.
        if (segment < 0 || static_cast<std::size_t>(segment) >= paths.size())
            throw engine::MissingReference(fmt::format(
                "TrackPlacement on \"{}\": segment {} of a track of {} is not loaded", GetName(), segment, paths.size()));
        path = paths[static_cast<std::size_t>(segment)];
    }
    const engine::VertexPath& vertices = path->GetVertexPath();
    // On a path 100 long, -10 becomes 90.
    const float along = distance < 0.0f ? vertices.Length() + distance : distance;
    engine::Vector3 forward = vertices.GetDirectionAtDistance(along);
    // Dropping the slope keeps the object upright and its sideways offset level. A vertical
    // stretch leaves almost nothing to normalize, so world forward stands in.
    forward.y = 0.0f;
    forward = forward.SqrMagnitude() > 1e-8f ? forward.Normalized() : engine::Vector3::forward;
    // A quarter turn in the ground plane: forward (0, 0, 1) gives right (1, 0, 0).
    const engine::Vector3 right{forward.z, 0.0f, -forward.x};
    const engine::Vector3 point = vertices.GetPointAtDistance(along);
    GetTransform().SetPositionAndRotation(point + right * offset + engine::Vector3::up * height,
                                          engine::Quaternion::LookRotation(forward) *
                                              engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    if (attach) GetTransform().SetParent(&path->GetTransform(), true);
}
