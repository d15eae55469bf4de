/*
 * Passes the rigid body, four collider shapes and the character controller to RegisterType, with
 * one call for each type.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsTypes() {
    RegisterType<Rigidbody>();
    RegisterType<BoxCollider>();
    RegisterType<SphereCollider>();
    RegisterType<CapsuleCollider>();
    RegisterType<MeshCollider>();
    RegisterType<CharacterController>();
}

} // namespace engine
