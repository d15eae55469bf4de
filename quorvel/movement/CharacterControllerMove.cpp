/*
 * Drives a character-controller body from the direction, speeds and multiplier it inherits. Update
 * asks CanMove each frame: if it may, Move displaces the body and then limits its x, and the model
 * turns when moveData.useRotation is set; if not, only the model keeps turning.
 */
#include "quorvel/movement/CharacterControllerMove.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/Clock.h"

using engine::Mathf;
using engine::Time;

void CharacterControllerMove::Bind(engine::TypeBuilder<CharacterControllerMove>& type) {
    type.Field("positionLimit", &CharacterControllerMove::positionLimit).Requires<engine::CharacterController>();
}

void CharacterControllerMove::Awake() { _controller = GetComponent<engine::CharacterController>(); }

void CharacterControllerMove::Update() {
    if (CanMove()) {
        Move();
        if (moveData.useRotation) Rotate();
    } else if (GetTransform().ChildCount() > 0) {
        // Reached only with a child present, as Rotate throws without one.
        Rotate();
    }
}

void CharacterControllerMove::Move() {
    const engine::Vector3 displacement =
        engine::Vector3(direction.x * moveData.horizontalMovementSpeed, 0.0f, moveData.verticalMovementSpeed * multiplier) *
        Time::DeltaTime();
    engine::CharacterController* controller = _controller.Get();
    if (!controller) throw engine::MissingReference("CharacterControllerMove: its object has no CharacterController");
    controller->Move(displacement);
    // Has to follow the controller's move, since it corrects the position that the collisions
    // left.
    ValidateMovement();
}

void CharacterControllerMove::ValidateMovement() {
    engine::Vector3 position = GetTransform().GetPosition();
    if (position.x < positionLimit.x)
        position.x = positionLimit.x;
    else if (position.x > positionLimit.y)
        position.x = positionLimit.y;
    GetTransform().SetPosition(position);
}

void CharacterControllerMove::Rotate() {
    if (GetTransform().ChildCount() == 0)
        throw engine::MissingReference("CharacterControllerMove: its object has no child to turn");
    engine::Transform& model = GetTransform().GetChild(0);
    // Turns by a share of the remaining angle: a frame of 0.02 s at rotation speed 10 covers a
    // fifth. The clamp keeps a long frame from passing the goal.
    model.SetRotation(engine::Quaternion::Lerp(model.GetRotation(), ValidateRotation(),
                                               Mathf::Clamp01(Time::DeltaTime() * moveData.rotationSpeed)));
}

engine::Quaternion CharacterControllerMove::ValidateRotation() const {
    float yaw = Mathf::Atan2(direction.x, direction.y) * Mathf::Rad2Deg;
    // Straight back gives 180, which becomes -180 and is then held at -45, so the model turns
    // left. A direction of (1, 0) gives 90 and is held at 45.
    if (yaw >= 180.0f) yaw -= 360.0f;
    return engine::Quaternion::Euler(0.0f, Mathf::Clamp(yaw, -45.0f, 45.0f), 0.0f);
}
