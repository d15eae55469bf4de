/*
 * Carries the root along a track path and changes paths as the character passes over them.
 * PathDetector reports the path it hits through UpdatePath; PathFollower::Update projects a
 * look-ahead point onto it, stores the distance, and eases position and rotation towards the path
 * there. Each finds its partner once, in Awake, and does nothing while it is missing.
 */
#include "quorvel/movement/PathFollower.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Clock.h"
#include "quorvel/movement/MoveBase.h"

using engine::Mathf;
using engine::Time;

void PathFollower::Bind(engine::TypeBuilder<PathFollower>& type) { type.Field("Speed", &PathFollower::Speed); }

void PathFollower::Awake() { _movement = GetSceneObject().GetComponentInChildren<MoveBase>(true); }

void PathFollower::Update() {
    MoveBase* movement = _movement.Get();
    if (!movement || !movement->CanMove()) return;
    engine::PathComponent* path = _currentPath.Get();
    if (!path) return;
    UpdateDistance();

    const engine::VertexPath& vertices = path->GetVertexPath();
    engine::Transform& root = GetTransform();
    const engine::Vector3 target = vertices.GetPointAtDistance(_distance);
    // The factor is capped at 1 so a long frame cannot overshoot the target. At 0.02 s and speed
    // 15 the product is 3, so the root lands on the target; at speed 1.5 it is 0.3 and covers 30
    // percent of the gap.
    const float t = Mathf::Clamp01(Time::DeltaTime() * movement->Speed() * 10.0f);
    const engine::Vector3 position = root.GetPosition();
    root.SetPosition(position + (target - position) * t);
    // Starts from the rotation stored at the end of the last moving frame, so a turn given to the
    // root in between is replaced, not blended in.
    root.SetRotation(engine::Quaternion::Lerp(_prevRotation, vertices.GetRotationAtDistance(_distance),
                                              Mathf::Clamp01(Time::DeltaTime() * movement->RotationSpeed())));
    UpdatePrevRotation();
}

void PathFollower::UpdatePath(engine::PathComponent* path) {
    if (path == _currentPath.Get()) return;
    _currentPath = path;
    // Update measures the distance afresh before using it, so this value serves readers of
    // Distance() until the next moving frame.
    ResetDistance();
}

void PathFollower::UpdateDistance() {
    engine::PathComponent* path = _currentPath.Get();
    if (!path) return;
    engine::Transform& root = GetTransform();
    const engine::Vector3 lookAhead = root.GetPosition() + root.Forward() * (Time::DeltaTime() * Speed);
    _distance = path->GetVertexPath().GetClosestDistanceAlongPath(lookAhead);
}

void PathFollower::UpdatePrevRotation() { _prevRotation = GetTransform().GetRotation(); }

void PathFollower::ResetDistance() {
    engine::PathComponent* path = _currentPath.Get();
    _distance = path ? path->GetVertexPath().GetClosestDistanceAlongPath(GetTransform().GetPosition()) : 0.0f;
}

void PathDetector::Awake() { _path = GetSceneObject().GetComponentInParent<PathFollower>(true); }

void PathDetector::Update() {
    PathFollower* follower = _path.Get();
    if (!follower) return;
    engine::Transform& self = GetTransform();
    const engine::Vector3 origin = self.GetPosition() + self.Forward();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, engine::Vector3::down, hit, Mathf::Infinity)) return;
    engine::Collider* collider = hit.collider.Get();
    if (!collider) return;
    if (auto* path = collider->GetSceneObject().GetComponentInParent<engine::PathComponent>(true))
        follower->UpdatePath(path);
}
