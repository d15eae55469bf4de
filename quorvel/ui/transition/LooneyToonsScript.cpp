/*
 * Drives the iris with a single width tween at a time. TweenWidth stops the current tween and
 * returns the new one, and both callers must store it, or the next call could not stop it.
 */
#include "quorvel/ui/transition/LooneyToonsScript.h"

#include "engine/ui/UiTweens.h"
#include "quorvel/core/events/EventRunner.h"

using Quorvel::Managers::Events::EventRunner;

void LooneyToonsScript::Bind(engine::TypeBuilder<LooneyToonsScript>& type) {
    type.Field("looneyToonsTransition", &LooneyToonsScript::looneyToonsTransition);
}

void LooneyToonsScript::Awake() { _ltTransitionWidth = Opening().GetSizeDelta().x; }

engine::ui::RectTransform& LooneyToonsScript::Opening() const {
    engine::ui::RectTransform* rect = looneyToonsTransition.Get();
    if (!rect)
        throw engine::MissingReference("LooneyToonsScript on '" + GetName() + "': looneyToonsTransition is not set");
    return *rect;
}

engine::Tween LooneyToonsScript::TweenWidth(float width, float duration) {
    // Stopped without completing, so an interrupted closing neither jumps to 0 nor raises its
    // level event.
    _currentTransitionTween.Kill(false);
    return engine::ui::UiTweens::SizeDeltaX(Opening(), width, duration).SetUnscaled();
}

void LooneyToonsScript::CloseTheCircle(float appearTime, bool finishGame) {
    engine::Tween closing = TweenWidth(0.0f, appearTime);
    // Captures the flag by value, because the callback runs long after CloseTheCircle has
    // returned.
    closing.OnComplete([finishGame] {
        if (finishGame)
            EventRunner::LevelFinish();
        else
            EventRunner::LevelRestart();
    });
    _currentTransitionTween = closing;
}

void LooneyToonsScript::OpenTheCircle(float disappearTime) { _currentTransitionTween = TweenWidth(_ltTransitionWidth, disappearTime); }
