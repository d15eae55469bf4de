/*
 * Turns a player collider entering the trigger into one of two events, chosen by end; colliders
 * with other tags are ignored.
 */
#include "game/gameplay/FinishController.h"

#include "quorvel/core/events/EventRunner.h"

void FinishController::Bind(engine::TypeBuilder<FinishController>& type) { type.Field("end", &FinishController::end); }

void FinishController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (end)
        Quorvel::Managers::Events::EventRunner::LevelSuccess();
    else
        Quorvel::Managers::Events::EventRunner::PassedScore();
}
