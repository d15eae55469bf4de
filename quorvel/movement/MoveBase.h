#pragma once
// MoveBase: the base of the movement components, which turn what the input sources publish into
// motion of their scene object. While enabled a component listens to the three InputBase slots: a
// press sets its pressed flag, a drag its direction, a release clears both. It moves only while its
// movement is switched on (`shouldMove`, off until a level starts) and a finger is down or its
// movement data asks for constant forward motion; the subclasses' frame updates do the moving.

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/core/Fields.h"

// How a movement component moves, authored with it.
struct MoveData {
    float horizontalMovementSpeed = 1.0f;  // factor on the direction's x
    float verticalMovementSpeed = 15.0f;   // forward speed in units per second, before the multiplier
    float rotationSpeed = 10.0f;           // turning rate, an interpolation factor per second
    bool constantForward = false;          // move without a finger on the screen
    bool useRotation = false;              // turn the model while moving

    static void Bind(engine::RecordBuilder<MoveData>& record);
    friend bool operator==(const MoveData&, const MoveData&) = default;
};

class MoveBase : public engine::Component {
    ENGINE_OBJECT(MoveBase, engine::Component, "MoveBase")

public:
    static void Bind(engine::TypeBuilder<MoveBase>& type);

    MoveData moveData;
    float multiplier = 1.0f;
    bool shouldMove = false;
    engine::Vector2 direction;

    // verticalMovementSpeed x multiplier.
    float Speed() const { return moveData.verticalMovementSpeed * multiplier; }
    float RotationSpeed() const { return moveData.rotationSpeed; }
    void ShouldMove(bool state) { shouldMove = state; }
    void StartMovement() { shouldMove = true; }
    void StopMovement() { shouldMove = false; }
    void UpdateDirection(engine::Vector2 newDirection) { direction = newDirection; }
    // A factor of the forward speed: 1 is normal, 0.5 half.
    void ChangeSpeed(float percent) { multiplier = percent; }
    // (a finger is down or constantForward) and shouldMove.
    bool CanMove() const { return (_isPressed || moveData.constantForward) && shouldMove; }
    void ShouldPress(bool state) { _isPressed = state; }
    bool IsPressed() const { return _isPressed; }

    // The base versions only log "Base Movement" and "Base Rotation".
    virtual void Move();
    virtual void Rotate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPressed();
    void OnReleased();
    void OnDrag(engine::Vector2 newDirection);

    bool _isPressed = false;
};

// A movement on a physics body; keeps the base movement.
class RigidMove : public MoveBase {
    ENGINE_OBJECT(RigidMove, MoveBase, "RigidMove")
public:
    static void Bind(engine::TypeBuilder<RigidMove>& type);
};

// A movement driven by swipes alone; keeps the base movement.
class SwipeMove : public MoveBase {
    ENGINE_OBJECT(SwipeMove, MoveBase, "SwipeMove")
};

// A marker for objects moved by their transform; not a movement component.
class TransformMove : public engine::Component {
    ENGINE_OBJECT(TransformMove, engine::Component, "TransformMove")
};
