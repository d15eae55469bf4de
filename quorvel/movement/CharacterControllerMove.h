#pragma once
// CharacterControllerMove: free running on flat ground with a character-controller body. Each frame
// it may move, the body is moved forward at Speed and sideways by the direction's x, collisions
// resolved, and its world x is then kept within `positionLimit`; the first child (the model) turns
// towards the direction by at most 45 degrees either way, and back to straight ahead when it may
// not move.

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "quorvel/movement/MoveBase.h"

class CharacterControllerMove : public MoveBase {
    ENGINE_OBJECT(CharacterControllerMove, MoveBase, "CharacterControllerMove")

public:
    static void Bind(engine::TypeBuilder<CharacterControllerMove>& type);

    // Least (x) and greatest (y) world x.
    engine::Vector2 positionLimit{-4.0f, 4.0f};

    void Awake() override;
    void Update() override;
    void Move() override;
    void Rotate() override;

    // The yaw of the direction, atan2(x, y) in degrees, within -45..45, as a turn about world up.
    engine::Quaternion ValidateRotation() const;

private:
    void ValidateMovement();

    engine::Ref<engine::CharacterController> _controller;
};
