/*
 * Joins a movement component to the shared input slots for as long as it is enabled, and keeps the
 * pressed flag and direction that they feed. OnEnable and OnDisable work as a pair. The handlers
 * between them only store state, which CanMove and the subclasses' frame updates read later.
 */
#include "quorvel/movement/MoveBase.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "quorvel/movement/InputBase.h"

void MoveData::Bind(engine::RecordBuilder<MoveData>& record) {
    record.Field("horizontalMovementSpeed", &MoveData::horizontalMovementSpeed)
        .Field("verticalMovementSpeed", &MoveData::verticalMovementSpeed)
        .Field("rotationSpeed", &MoveData::rotationSpeed)
        .Field("constantForward", &MoveData::constantForward)
        .Field("useRotation", &MoveData::useRotation);
}

void MoveBase::Bind(engine::TypeBuilder<MoveBase>& type) {
    type.Field("moveData", &MoveBase::moveData)
        .Method("ShouldMove", &MoveBase::ShouldMove)
        .Method("StartMovement", &MoveBase::StartMovement)
        .Method("StopMovement", &MoveBase::StopMovement)
        .Method("ChangeSpeed", &MoveBase::ChangeSpeed)
        .Method("ShouldPress", &MoveBase::ShouldPress);
}

void MoveBase::Move() { engine::Log::Info("Base Movement"); }

void MoveBase::Rotate() { engine::Log::Info("Base Rotation"); }

void MoveBase::OnEnable() {
    InputBase::OnInputPressed.Add(
        InputBase::Callback::Named(*this, "OnPressed", [this](const engine::Vector2*) { OnPressed(); }));
    InputBase::OnInputReleased.Add(
        InputBase::Callback::Named(*this, "OnReleased", [this](const engine::Vector2*) { OnReleased(); }));
    // The vector is dereferenced unchecked, so this slot must be invoked with the overload that
    // takes a drag.
    InputBase::OnInputDrag.Add(
        InputBase::Callback::Named(*this, "OnDrag", [this](const engine::Vector2* drag) { OnDrag(*drag); }));
}

void MoveBase::OnDisable() {
    // Named callbacks compare by receiver and name, so empty stand-ins find the ones added above.
    const auto none = [](const engine::Vector2*) {};
    // Each Remove takes out one occurrence, matching the one Add per enable; the names must stay
    // the same strings as in OnEnable, or the callback is not found.
    InputBase::OnInputPressed.Remove(InputBase::Callback::Named(*this, "OnPressed", none));
    InputBase::OnInputReleased.Remove(InputBase::Callback::Named(*this, "OnReleased", none));
    InputBase::OnInputDrag.Remove(InputBase::Callback::Named(*this, "OnDrag", none));
}

void MoveBase::OnPressed() { _isPressed = true; }

void MoveBase::OnReleased() {
    _isPressed = false;
    // With constantForward the component keeps moving after a release, so a direction left over
    // would go on pushing it sideways.
    direction = engine::Vector2(0.0f, 0.0f);
}

void MoveBase::OnDrag(engine::Vector2 newDirection) { direction = newDirection; }

void RigidMove::Bind(engine::TypeBuilder<RigidMove>& type) { type.Requires<engine::Rigidbody>(); }
