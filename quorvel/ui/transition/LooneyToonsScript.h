#pragma once
// LooneyToonsScript: the iris between two levels, and what ends a level. It animates the width of
// one rectangle (the hole of an engine::ui::IrisCover, whose height follows its width): closing it
// to 0 and, once fully closed, raising LevelFinish (go on) or LevelRestart (play again); opening it
// back to the width it had when the component was created. Both run on real time, so they go on
// while the settings panel holds the time scale at 0, and both start from the width of the moment,
// so a reversal in mid-flight carries on smoothly. Only a closing that runs to its end raises.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

class LooneyToonsScript : public engine::Component {
    ENGINE_OBJECT(LooneyToonsScript, engine::Component, "LooneyToonsScript")

public:
    static void Bind(engine::TypeBuilder<LooneyToonsScript>& type);

    // The rectangle whose width is the opening; authored, open when the component is created.
    engine::Ref<engine::ui::RectTransform> looneyToonsTransition;

    // Records the open width.
    void Awake() override;

    // Closes over `appearTime` seconds of real time, stopping a running open or close where it is;
    // when closed, raises LevelFinish when `finishGame` is true, LevelRestart otherwise.
    void CloseTheCircle(float appearTime, bool finishGame);
    // Opens to the recorded width over `disappearTime` seconds of real time; raises nothing.
    void OpenTheCircle(float disappearTime);

    float OpenWidth() const { return _ltTransitionWidth; }

private:
    engine::ui::RectTransform& Opening() const;
    engine::Tween TweenWidth(float width, float duration);

    float _ltTransitionWidth = 0.0f;
    engine::Tween _currentTransitionTween;
};
