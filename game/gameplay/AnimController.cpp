/*
 * Caches the Animator once the scene has loaded, then registers one handler each for level start,
 * fail and success. Each handler reaches the Animator through the checked accessor and sets its
 * bools, on a fail only after a delay. StartPlay and Stop write Run and Idle as an opposed pair,
 * so exactly one of the two is set after either call.
 */
#include "game/gameplay/AnimController.h"

#include "game/gameplay/LevelBus.h"

using Quorvel::Managers::Events::EventArgs;
using Quorvel::Managers::Events::EventHandler;

namespace {
constexpr float kFailDelay = 0.7f;
}

void AnimController::Bind(engine::TypeBuilder<AnimController>& type) {
    // Fail schedules this method by name, so this string and the one passed to Invoke must stay
    // identical, odd capitals included.
    type.Method("InvokeFAil", &AnimController::InvokeFAil);
}

void AnimController::OnSceneLoadComplete() {
    Anim = GetComponent<engine::Animator>();
    Quorvel::Managers::Events::EventManager& bus = LevelBus(*this);
    bus.Register(EventTypes::LevelStart, EventHandler(*this, &AnimController::StartPlay), true);
    bus.Register(EventTypes::LevelFail, EventHandler(*this, &AnimController::Fail), true);
    bus.Register(EventTypes::LevelSuccess, EventHandler(*this, &AnimController::Stop), true);
}

engine::Animator& AnimController::Animator() const {
    engine::Animator* animator = Anim.Get();
    if (!animator) throw engine::MissingReference("AnimController \"" + GetName() + "\": no animation controller");
    return *animator;
}

void AnimController::StartPlay(EventArgs*) {
    Animator().SetBool("Run", true);
    Animator().SetBool("Idle", false);
}

void AnimController::Stop(EventArgs*) {
    Animator().SetBool("Run", false);
    Animator().SetBool("Idle", true);
}

void AnimController::Fail(EventArgs*) { Invoke("InvokeFAil", kFailDelay); }

void AnimController::InvokeFAil() { Animator().SetBool("Fail", true); }
