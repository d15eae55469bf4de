#pragma once
// PathFollowerMove: the runner's movement on a path. It sits on a child of the root that the
// PathFollower moves, shifts that child sideways in the root's space by the direction's x each frame
// (a step per frame, within `positionLimit`), and turns the visible model towards the sideways
// motion by at most 25 degrees. The animator's "Blend" follows the sideways offset smoothly, so the
// model can lean into turns. Before its first frame it makes itself the registry's Player.

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "quorvel/movement/MoveBase.h"

class PathFollowerMove : public MoveBase {
    ENGINE_OBJECT(PathFollowerMove, MoveBase, "PathFollowerMove")

public:
    static void Bind(engine::TypeBuilder<PathFollowerMove>& type);

    // The visible model, a child; it is turned.
    engine::Ref<engine::Transform> playerModel;
    // Least (x) and greatest (y) sideways offset.
    engine::Vector2 positionLimit{-2.0f, 2.0f};
    // Receives the float "Blend".
    engine::Ref<engine::Animator> Anim;
    // The scale's animator, kept for the level's objects; not driven here.
    engine::Ref<engine::Animator> ScaleAnim;
    // The local position the last Move set.
    engine::Vector3 newpos;
    // Smoothing time of "Blend", seconds.
    float smoothTime = 0.3f;

    void Start() override;
    void Update() override;
    // Puts the turn's and the blend's smoothing back where they start, the model's turn with them: a
    // level that starts afresh at its first press does not carry how long the runner stood before it.
    void Settle();
    void Move() override;
    void Rotate() override;

private:
    engine::Vector3 _rotationVelocity;
    engine::Vector3 _xDirection;
    float yVelocity = 0.0f;
};
