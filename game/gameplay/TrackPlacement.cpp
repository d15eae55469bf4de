#include "game/gameplay/TrackPlacement.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/math/Quaternion.h"

void TrackPlacement::Bind(engine::TypeBuilder<TrackPlacement>& type) {
    type.Field("track", &TrackPlacement::track)
        .Field("distance", &TrackPlacement::distance)
        .Field("offset", &TrackPlacement::offset)
        .Field("height", &TrackPlacement::height)
        .Field("yaw", &TrackPlacement::yaw);
}

void TrackPlacement::Awake() { Place(); }

void TrackPlacement::Place() {
    engine::PathComponent* path = track.Get();
    if (!path) path = engine::World::Current().FindObjectOfType<engine::PathComponent>();
    if (!path) throw engine::MissingReference(fmt::format("TrackPlacement on \"{}\": no track is loaded", GetName()));
    const engine::VertexPath& vertices = path->GetVertexPath();
    const float along = distance < 0.0f ? vertices.Length() + distance : distance;
    engine::Vector3 forward = vertices.GetDirectionAtDistance(along);
    forward.y = 0.0f;
    forward = forward.SqrMagnitude() > 1e-8f ? forward.Normalized() : engine::Vector3::forward;
    const engine::Vector3 right{forward.z, 0.0f, -forward.x};
    const engine::Vector3 point = vertices.GetPointAtDistance(along);
    GetTransform().SetPositionAndRotation(point + right * offset + engine::Vector3::up * height,
                                          engine::Quaternion::LookRotation(forward) *
                                              engine::Quaternion::Euler(0.0f, yaw, 0.0f));
}
