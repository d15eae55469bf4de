#pragma once
// Rigidbody: makes its object a physics body. A dynamic body is moved by gravity, forces and contacts,
// and writes its pose to its transform after every step; a kinematic body is moved only by its
// transform (by code, or by a moving parent) and pushes dynamic bodies out of its way. Either way,
// code that moves the transform moves the body before the next step. The colliders of the object and
// of its descendants without a body of their own make up its shape. The centre of mass is the
// object's origin.
//
// The body takes part while the component is enabled and its object active; otherwise its velocities
// read as zero and forces on it are dropped.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,           // continuous, in newtons: spread over the next step and scaled by 1 / mass
    Impulse,         // instant change of momentum: the velocity changes by impulse / mass at once
    Acceleration,    // continuous, ignoring the mass
    VelocityChange,  // instant, ignoring the mass
};

class Rigidbody final : public Component {
    ENGINE_OBJECT(Rigidbody, Component, "Engine.Rigidbody")

public:
    Rigidbody();

    float GetMass() const { return mass_; }
    // Mass in kilograms (default 1); zero, negative or non-finite masses throw std::invalid_argument.
    void SetMass(float mass);
    bool IsKinematic() const { return isKinematic_; }
    // Turning a body kinematic stops it where it is; turning it dynamic again starts it from rest.
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    // Linear and angular drag: the velocity shrinks by a factor 1 / (1 + drag * dt) each step.
    // Defaults 0 and 0.05; negative or non-finite values throw std::invalid_argument.
    float GetDrag() const { return drag_; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);

    // World velocity in units per second; a kinematic body reports the speed its transform moved at.
    Vector3 GetVelocity() const;
    // Ignored by kinematic bodies.
    void SetVelocity(const Vector3& velocity);
    // World angular velocity in radians per second.
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    // Pushes the body through its centre of mass; kinematic bodies ignore it.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // True once a dynamic body has come to rest and the simulation stopped moving it.
    bool IsSleeping() const;

    // Bodies are numbered in the order they were created; the world steps them in that order.
    std::uint64_t CreationIndex() const { return serial_; }

    static void Bind(TypeBuilder<Rigidbody>& type) {
        type.Field("mass", &Rigidbody::mass_)
            .Field("drag", &Rigidbody::drag_)
            .Field("angularDrag", &Rigidbody::angularDrag_)
            .Field("useGravity", &Rigidbody::useGravity_)
            .Field("isKinematic", &Rigidbody::isKinematic_)
            .ReadOnly("velocity", &Rigidbody::GetVelocity)
            .ReadOnly("sleeping", &Rigidbody::IsSleeping)
            .AfterLoad(&Rigidbody::FieldsWritten);
    }

private:
    friend class PhysicsWorld;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void Changed();
    // After its fields are written by name while it takes part (the inspector), a body checks them
    // as its setters do and hands them to the simulation; authored ones are checked when it starts.
    void FieldsWritten();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    std::uint64_t serial_ = 0;
    PhysicsWorld* world_ = nullptr;
};

} // namespace engine
