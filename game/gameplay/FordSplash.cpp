#include "game/gameplay/FordSplash.h"

#include "engine/physics/Rigidbody.h"
#include "game/gameplay/WaterFloating.h"

void FordSplash::Bind(engine::TypeBuilder<FordSplash>& type) {
    type.Field("lift", &FordSplash::lift).Field("spread", &FordSplash::spread);
}

void FordSplash::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Throwable")) return;
    const WaterFloating* water = GetComponent<WaterFloating>();
    if (!water || water->passed) return;
    engine::Rigidbody* body = other.GetComponent<engine::Rigidbody>();
    if (!body || body->IsKinematic()) return;
    const engine::Vector3 right = GetTransform().Right();
    const float side = engine::Vector3::Dot(other.GetTransform().GetPosition() - GetTransform().GetPosition(), right) < 0.0f ? -1.0f : 1.0f;
    body->AddForce(engine::Vector3::up * lift + right * (side * spread), engine::ForceMode::VelocityChange);
}
