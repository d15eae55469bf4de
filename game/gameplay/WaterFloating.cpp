/*
 * Start registers Passed on the bus and remembers that bus; OnDestroy uses it to unregister.
 * Between the two, `passed` is the switch that Passed sets and OnTriggerEnter obeys.
 */
#include "game/gameplay/WaterFloating.h"

#include "engine/physics/Rigidbody.h"
#include "game/gameplay/LevelBus.h"

using Quorvel::Managers::Events::EventHandler;

void WaterFloating::Bind(engine::TypeBuilder<WaterFloating>& type) { type.Field("passed", &WaterFloating::passed); }

void WaterFloating::Start() {
    Quorvel::Managers::Events::EventManager& bus = LevelBus(*this);
    bus.Register(EventTypes::PassedScore, EventHandler(*this, &WaterFloating::Passed), false);
    // Kept as a Ref so that OnDestroy can tell whether the bus is still there. If LevelBus throws,
    // it stays empty and OnDestroy does nothing.
    bus_ = &bus;
}

void WaterFloating::OnDestroy() {
    // A handler built anew from the same object and method stands for the one registered in Start.
    if (Quorvel::Managers::Events::EventManager* bus = bus_.Get())
        bus->Unregister(EventTypes::PassedScore, EventHandler(*this, &WaterFloating::Passed));
}

void WaterFloating::Passed(Quorvel::Managers::Events::EventArgs*) { passed = true; }

void WaterFloating::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Throwable") || passed) return;
    other.GetTransform().SetParent(nullptr);
    if (engine::Rigidbody* body = other.GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
}
