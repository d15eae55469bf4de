/*
 * Steps the runner sideways, turns its model and feeds the animator once a frame. Update smooths
 * the blend value first, so it reads the position as it stood before this frame's step, then
 * CanMove decides between a step with an optional turn and a turn alone. Move and Rotate both work
 * from direction and moveData. The smoothing state carries over from frame to frame until Settle
 * clears it.
 */
#include "quorvel/movement/PathFollowerMove.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Clock.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/movement/PathFollower.h"

using engine::Mathf;
using engine::Time;

void PathFollowerMove::Bind(engine::TypeBuilder<PathFollowerMove>& type) {
    type.Field("playerModel", &PathFollowerMove::playerModel)
        .Field("positionLimit", &PathFollowerMove::positionLimit)
        .Field("Anim", &PathFollowerMove::Anim)
        .Field("ScaleAnim", &PathFollowerMove::ScaleAnim)
        .Field("smoothTime", &PathFollowerMove::smoothTime)
        .Requires<PathDetector>()
        .Requires<engine::CapsuleCollider>()
        .Requires<engine::Rigidbody>();
}

void PathFollowerMove::Start() { Quorvel::Managers::MainManager::Instance()->Player = this; }

// A leftover velocity would carry the first smoothed frames on in the old direction. A missing
// model is passed over here, whereas Rotate throws.
void PathFollowerMove::Settle() {
    _rotationVelocity = engine::Vector3::zero;
    _xDirection = engine::Vector3::zero;
    yVelocity = 0.0f;
    if (engine::Transform* model = playerModel.Get()) model->SetLocalRotation(engine::Quaternion::identity);
}

void PathFollowerMove::Update() {
    engine::Transform& self = GetTransform();
    const float blend =
        Mathf::SmoothDamp(self.GetLocalPosition().x, newpos.x, yVelocity, smoothTime, Mathf::Infinity, Time::DeltaTime());
    if (engine::Animator* animator = Anim.Get()) animator->SetFloat("Blend", blend);

    if (CanMove()) {
        Move();
        if (moveData.useRotation) Rotate();
    } else {
        Rotate();
    }
}

void PathFollowerMove::Move() {
    engine::Transform& self = GetTransform();
    const engine::Vector3 local = self.GetLocalPosition();
    float x = local.x + direction.x * moveData.horizontalMovementSpeed;
    // With limits -2 and 2, an x of 1.9 and a step of 0.2 give 2.1, which is held at 2.
    if (x > positionLimit.y) x = positionLimit.y;
    if (x < positionLimit.x) x = positionLimit.x;
    newpos = engine::Vector3(x, local.y, local.z);
    self.SetLocalPosition(newpos);
}

void PathFollowerMove::Rotate() {
    engine::Transform* model = playerModel.Get();
    if (!model) throw engine::MissingReference("PathFollowerMove: 'playerModel' is not set");
    const engine::Vector3 goal(direction.x * moveData.horizontalMovementSpeed, model->GetLocalPosition().y,
                               moveData.verticalMovementSpeed * Time::DeltaTime());
    // Easing happens twice: the heading nears the goal first, then the model turns part of the way
    // to that heading.
    _xDirection = engine::Vector3::SmoothDamp(_xDirection, goal, _rotationVelocity, 0.2f, Mathf::Infinity, Time::DeltaTime());
    model->SetLocalRotation(engine::Quaternion::Lerp(model->GetLocalRotation(), engine::Quaternion::LookRotation(_xDirection),
                                                     Time::DeltaTime() * moveData.rotationSpeed));
    // Brings the yaw into -180..180 before the clamp: 350 becomes -10 and stays, 330 becomes -30
    // and is held at -25. Unshifted, both would clamp to 25, a turn to the wrong side.
    float yaw = model->GetLocalEulerAngles().y;
    if (yaw >= 180.0f) yaw -= 360.0f;
    model->SetLocalEulerAngles(engine::Vector3(0.0f, Mathf::Clamp(yaw, -25.0f, 25.0f), 0.0f));
}
