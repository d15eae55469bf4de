#pragma once
// Camera followers for the running character.
//
// ChaseCam glides the camera to the active follow point (its camera mode, an index into `moveTo`)
// after every frame's updates and turns it to look at `lookAt`, with the up vector of `rollTo`
// smoothed in when one is set. Shake() jolts it randomly around the follow point for half a second
// of game time, during which it neither follows nor turns; DisableRotation() makes the follow four
// times slower, EnableRotation() normal again; Finish() swings the active follow point to the side
// for the finish view. With no follow point the camera stands and only turns, and Shake() and Finish()
// do nothing. It runs while a scene is edited too, so the editor shows the follow view.
//
// CameraController keeps a fixed world offset from its target, closing a fixed share of the way each
// physics step, and looks at it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Quorvel::Utility {

class ChaseCam : public engine::Component {
    ENGINE_OBJECT(ChaseCam, engine::Component, "Quorvel.Utility.ChaseCam")

public:
    static void Bind(engine::TypeBuilder<ChaseCam>& type);

    engine::Ref<engine::Transform> lookAt;
    std::vector<engine::Ref<engine::Transform>> moveTo;
    engine::Ref<engine::Transform> rollTo;
    float chaseTime = 0.5f;
    // Remaining shake time; the camera shakes while it is above 0, so an authored value above 0
    // starts the camera shaking.
    float shakeDuration = 0.5f;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;

    void Awake() override;
    void LateUpdate() override;

    void DisableRotation();
    void EnableRotation();
    void Finish();
    void Shake();
    // Selects follow point `cMode` when it is an index of `moveTo`; other values are ignored.
    void SetCameraMode(int cMode);

    int CameraMode() const { return cameraMode; }
    bool IsShaking() const { return shakeDuration > 0.0f; }

private:
    engine::Transform* ActivePoint() const;

    engine::Vector3 shakeMoveTo;
    engine::Vector3 mVelocity;
    engine::Vector3 mRollVelocity;
    int cameraMode = 0;
    float chaseTimeReserve = 0.5f;
};

} // namespace Quorvel::Utility

class CameraController : public engine::Component {
    ENGINE_OBJECT(CameraController, engine::Component, "CameraController")

public:
    static void Bind(engine::TypeBuilder<CameraController>& type);

    engine::Ref<engine::Transform> target;
    // Share of the remaining way covered per physics step, held within 0..1.
    float smoothSpeed = 0.125f;
    engine::Vector3 offset;

    void FixedUpdate() override;
};
