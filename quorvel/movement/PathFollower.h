#pragma once
// Path following: the runner travels forward along the track's current path. PathFollower, on the
// player's root, moves the root along the path and turns it with the path; PathDetector, on the
// child that carries the movement, finds the path under the character every frame and hands it to
// the follower. The follower moves only in frames in which its movement component may move.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/path/PathComponent.h"

class MoveBase;

class PathFollower : public engine::Component {
    ENGINE_OBJECT(PathFollower, engine::Component, "PathFollower")

public:
    static void Bind(engine::TypeBuilder<PathFollower>& type);

    // Look-ahead speed in units per second: the root advances along the path at about this speed.
    float Speed = 0.0f;

    void Awake() override;
    void Update() override;

    // The detector's report: a path other than the current one becomes current, and the distance
    // starts again at its point closest to the root. The same path again changes nothing.
    void UpdatePath(engine::PathComponent* path);

    engine::PathComponent* CurrentPath() const { return _currentPath.Get(); }
    float Distance() const { return _distance; }
    MoveBase* Movement() const { return _movement.Get(); }

private:
    void UpdateDistance();
    void UpdatePrevRotation();
    void ResetDistance();

    engine::Ref<engine::PathComponent> _currentPath;
    engine::Ref<MoveBase> _movement;
    float _distance = 0.0f;
    engine::Quaternion _prevRotation = engine::Quaternion::identity;
};

class PathDetector : public engine::Component {
    ENGINE_OBJECT(PathDetector, engine::Component, "PathDetector")

public:
    void Awake() override;
    // Casts a ray straight down from one unit ahead of the detector; a path component on the hit
    // collider's object or above it goes to the follower. A miss keeps the current path.
    void Update() override;

private:
    engine::Ref<PathFollower> _path;
};
