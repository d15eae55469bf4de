/*
 * Makes the movement module's component types known to the engine in one call. InputBase is
 * registered before the sources built on it, MoveBase before RigidMove and SwipeMove, and
 * PathDetector before PathFollowerMove, which requires it.
 */
#include "quorvel/movement/MovementTypes.h"

#include "engine/core/TypeInfo.h"
#include "quorvel/movement/ChaseCam.h"
#include "quorvel/movement/CharacterControllerMove.h"
#include "quorvel/movement/JoystickInput.h"
#include "quorvel/movement/MoveBase.h"
#include "quorvel/movement/PathFollower.h"
#include "quorvel/movement/PathFollowerMove.h"
#include "quorvel/movement/PlayerController.h"
#include "quorvel/movement/SwerveInputSources.h"

namespace Quorvel {

void RegisterMovementTypes() {
    engine::RegisterType<InputBase>();
    // SwerveSource has pure virtual methods, so it cannot be instantiated itself; it is registered
    // as the base of the two sources below.
    engine::RegisterType<SwerveSource>();
    engine::RegisterType<SwerveInput_Default>();
    engine::RegisterType<SwerveInput_Path>();
    engine::RegisterType<JoystickInput>();
    engine::RegisterType<MoveBase>();
    engine::RegisterType<RigidMove>();
    engine::RegisterType<SwipeMove>();
    engine::RegisterType<TransformMove>();
    engine::RegisterType<CharacterControllerMove>();
    engine::RegisterType<PathFollower>();
    engine::RegisterType<PathDetector>();
    engine::RegisterType<PathFollowerMove>();
    engine::RegisterType<DORadizi::Gameplay::Player::PlayerController>();
    engine::RegisterType<Utility::ChaseCam>();
    engine::RegisterType<CameraController>();
}

} // namespace Quorvel
