/*
 * Turns the mass difference between two pans into a tilt, and too much tilt into a failed level.
 * CalculateBalance starts a tween that moves currentfloat; FixedUpdate and FixAnim copy that value
 * to the animator, and LateUpdate holds it against the bound. A fail is raised as an event and
 * comes back through the bus to Finish, so OnSceneLoadComplete has to register the handlers before
 * a fail can take effect. The finish flag, shared by Success, Finish and LateUpdate, lets the
 * first outcome win.
 */
#include "game/gameplay/ScaleController.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/LevelBus.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/events/EventRunner.h"

namespace {

using Quorvel::Managers::Events::EventArgs;
using Quorvel::Managers::Events::EventHandler;

constexpr const char* kTiltTweenId = "Lol";
constexpr const char* kBalanceParameter = "Balance";

} // namespace

void ScaleController::Bind(engine::TypeBuilder<ScaleController>& type) {
    type.Field("Cubbies", &ScaleController::Cubbies)
        .Field("balance", &ScaleController::balance)
        .Field("currentfloat", &ScaleController::currentfloat)
        .Field("Anim", &ScaleController::Anim)
        .Field("done", &ScaleController::done)
        .Field("finish", &ScaleController::finish)
        .Property("percentage", &ScaleController::percentage, &ScaleController::SetPercentage)
        .Field("Fallings", &ScaleController::Fallings)
        .Method("CalculateBalance", &ScaleController::CalculateBalance)
        .Method("FixAnim", &ScaleController::FixAnim)
        .Method("Done", &ScaleController::Done);
}

void ScaleController::SetPercentage(float value) {
    // Negated so that NaN fails it too.
    if (!(value >= 0.0f && value <= 100.0f))
        throw std::invalid_argument(fmt::format("percentage {} is outside 0 to 100", value));
    // A tween already running keeps the target worked out with the old gain; the new one counts
    // from the next CalculateBalance.
    percentage = value;
}

void ScaleController::OnSceneLoadComplete() {
    Quorvel::Managers::Events::EventManager& bus = LevelBus(*this);
    const std::pair<EventTypes, EventHandler> handlers[] = {
        {EventTypes::PassedScore, EventHandler(*this, &ScaleController::Passed)},
        {EventTypes::LevelSuccess, EventHandler(*this, &ScaleController::Success)},
        {EventTypes::LevelFail, EventHandler(*this, &ScaleController::Finish)},
    };
    // A scale that outlives its level (in a scene that stays loaded) is told again by the next level;
    // it listens once all the same.
    for (const auto& [type, handler] : handlers) {
        bus.Unregister(type, handler);
        bus.Register(type, handler, true);
    }
}

void ScaleController::CalculateBalance() {
    const Cubbie* pan0 = Cubbies.size() > 0 ? Cubbies[0].Get() : nullptr;
    const Cubbie* pan1 = Cubbies.size() > 1 ? Cubbies[1].Get() : nullptr;
    if (!pan0 || !pan1) {
        engine::Log::Error(fmt::format("ScaleController '{}': the balance needs two pans in Cubbies, and {} of {} "
                                       "are set",
                                       GetName(), (pan0 ? 1 : 0) + (pan1 ? 1 : 0), Cubbies.size()));
        // A short list and an unset reference both end here, before any write, so the last balance
        // and a tween in progress carry on.
        return;
    }
    // With masses 2 in pan 0 and 5 in pan 1 the balance is 3; a percentage of 10 makes the target
    // 30, short of the fail bound, while 15 makes it 45 and fails on the way there.
    balance = pan1->TotalMass - pan0->TotalMass;
    // The previous tween has to go first, or two would write currentfloat at once. Passing false
    // stops it where it is instead of jumping to its end, so the new one starts without a jerk.
    engine::Tween::KillById(kTiltTweenId, false);
    engine::Tween::To(currentfloat, balance * percentage, kTiltSeconds, this).SetId(kTiltTweenId);
}

// Without its animator (Start has warned once) the scale still weighs, fails and drops its parts; only
// the poses are missing.
void ScaleController::Passed(EventArgs*) {
    if (engine::Animator* animator = Anim.Get()) animator->SetTrigger("End");
}

// Besides ending the fail test, this makes a later Finish return at once, so the parts stay on
// after a win.
void ScaleController::Success(EventArgs*) { finish = true; }

void ScaleController::Finish(EventArgs*) {
    if (finish) return;
    finish = true;
    if (engine::Animator* animator = Anim.Get()) animator->SetEnabled(false);
    for (const engine::Ref<engine::Rigidbody>& part : Fallings) {
        engine::Rigidbody* body = part.Get();
        if (!body) continue;
        // A kinematic body ignores gravity, and a child would still follow the scale's transform,
        // so a part needs both calls to fall freely.
        body->SetKinematic(false);
        body->GetTransform().SetParent(nullptr);
    }
}

// The event's own argument is ignored; the value written is the tweened tilt.
void ScaleController::FixAnim(float) {
    if (engine::Animator* animator = Anim.Get(); animator && !done) animator->SetFloat(kBalanceParameter, currentfloat);
}

void ScaleController::Done() { done = true; }

void ScaleController::Start() {
    currentfloat = 0.0f;
    if (!Anim) engine::Log::Warning("ScaleController '" + GetName() + "': 'Anim' is not set; the tilt is not shown");
}

void ScaleController::FixedUpdate() {
    // Does not look at done, so the tilt still reaches the animator here after FixAnim has stopped
    // writing it.
    if (engine::Animator* animator = Anim.Get()) animator->SetFloat(kBalanceParameter, currentfloat);
}

void ScaleController::LateUpdate() {
    // finish turns true when Finish receives the event; until then, a tilt beyond the bound raises
    // the event again on the next frame.
    if ((currentfloat >= kFailTilt || currentfloat <= -kFailTilt) && !finish) Quorvel::Managers::Events::EventRunner::LevelFail();
}
