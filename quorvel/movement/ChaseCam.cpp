/*
 * Moves two kinds of following camera. ChaseCam works in LateUpdate, which takes one of two paths
 * each frame: while shakeDuration is above 0 it jolts the camera and stops there, otherwise it
 * glides to the active follow point and then turns. Shake, SetCameraMode and the rotation switches
 * only set fields that LateUpdate reads, while Finish moves the follow point itself.
 */
#include "quorvel/movement/ChaseCam.h"

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/runtime/Clock.h"

using engine::Mathf;
using engine::Time;

namespace Quorvel::Utility {

void ChaseCam::Bind(engine::TypeBuilder<ChaseCam>& type) {
    type.Field("lookAt", &ChaseCam::lookAt)
        .Field("moveTo", &ChaseCam::moveTo)
        .Field("rollTo", &ChaseCam::rollTo)
        .Field("chaseTime", &ChaseCam::chaseTime)
        .Field("shakeDuration", &ChaseCam::shakeDuration)
        .Field("shakeAmount", &ChaseCam::shakeAmount)
        .Field("decreaseFactor", &ChaseCam::decreaseFactor)
        .Method("DisableRotation", &ChaseCam::DisableRotation)
        .Method("EnableRotation", &ChaseCam::EnableRotation)
        .Method("Finish", &ChaseCam::Finish)
        .Method("Shake", &ChaseCam::Shake)
        .Method("SetCameraMode", &ChaseCam::SetCameraMode)
        .RunsWhileEdited();
}

void ChaseCam::Awake() { chaseTimeReserve = chaseTime; }

// Null both when the mode is no index of moveTo, as with an empty list, and when the entry refers
// to nothing, so callers must check.
engine::Transform* ChaseCam::ActivePoint() const {
    if (cameraMode < 0 || cameraMode >= static_cast<int>(moveTo.size())) return nullptr;
    return moveTo[static_cast<std::size_t>(cameraMode)].Get();
}

void ChaseCam::DisableRotation() { chaseTime = chaseTimeReserve * 4.0f; }

void ChaseCam::EnableRotation() { chaseTime = chaseTimeReserve; }

// With no follow point the camera stands where it is (it only looks at its target), so there is no
// finish view to move to and no place to shake about.
void ChaseCam::Finish() {
    engine::Transform* point = ActivePoint();
    if (!point) return;
    point->SetLocalPosition(engine::Vector3(-6.0f, 0.0f, 0.0f));
}

void ChaseCam::Shake() {
    engine::Transform* point = ActivePoint();
    if (!point) return;
    const engine::Vector3 d = GetTransform().InverseTransformPoint(point->GetPosition());
    // LateUpdate adds a freshly measured offset back, so while neither object has moved the two
    // cancel and the shake starts around the camera's present local position.
    shakeMoveTo = GetTransform().GetLocalPosition() - d;
    // Restarts the countdown rather than adding to what is left.
    shakeDuration = 0.5f;
}

void ChaseCam::SetCameraMode(int cMode) {
    if (cMode >= 0 && cMode < static_cast<int>(moveTo.size())) cameraMode = cMode;
}

void ChaseCam::LateUpdate() {
    engine::Transform& self = GetTransform();
    if (shakeDuration > 0.0f) {
        const engine::Transform* point = ActivePoint();
        const engine::Vector3 d = point ? self.InverseTransformPoint(point->GetPosition()) : engine::Vector3::zero;
        self.SetLocalPosition(shakeMoveTo + d + engine::Random::InsideUnitSphere() * shakeAmount);
        // A decreaseFactor of 2 would end a 0.5 shake after a quarter of a second; at 0 it would
        // never end.
        shakeDuration -= Time::DeltaTime() * decreaseFactor;
        return;
    }
    if (!moveTo.empty()) {
        if (const engine::Transform* point = ActivePoint())
            self.SetPosition(engine::Vector3::SmoothDamp(self.GetPosition(), point->GetPosition(), mVelocity, chaseTime,
                                                         Mathf::Infinity, Time::DeltaTime()));
    }
    // Turning comes after the move, so the camera aims from its new position.
    const engine::Transform* target = lookAt.Get();
    if (!target) return;
    if (const engine::Transform* roll = rollTo.Get()) {
        const engine::Vector3 up = engine::Vector3::SmoothDamp(self.Up(), roll->Up(), mRollVelocity, chaseTime,
                                                               Mathf::Infinity, Time::DeltaTime());
        self.LookAt(target->GetPosition(), up);
    } else {
        self.LookAt(target->GetPosition());
    }
}

} // namespace Quorvel::Utility

void CameraController::Bind(engine::TypeBuilder<CameraController>& type) {
    type.Field("target", &CameraController::target)
        .Field("smoothSpeed", &CameraController::smoothSpeed)
        .Field("offset", &CameraController::offset);
}

void CameraController::FixedUpdate() {
    const engine::Transform* followed = target.Get();
    if (!followed) return;
    engine::Transform& self = GetTransform();
    const engine::Vector3 goal = followed->GetPosition() + offset;
    const engine::Vector3 position = self.GetPosition();
    // At 0.125 a gap of 8 units shrinks to 7, then 6.125; the clamp keeps a larger factor from
    // overshooting the goal.
    self.SetPosition(position + (goal - position) * Mathf::Clamp01(smoothSpeed));
    self.LookAt(followed->GetPosition());
}
