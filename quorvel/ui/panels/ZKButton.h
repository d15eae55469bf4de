#pragma once
// ZKButton: gives a button a springy scale punch when it is clicked (its Button's click calls
// OnClick, bound in the authored scene). The punch runs on real time, so buttons answer while the
// game is paused; a new click first snaps the last punch back to rest.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class ZKButton : public engine::Component {
    ENGINE_OBJECT(ZKButton, engine::Component, "ZKButton")

public:
    static void Bind(engine::TypeBuilder<ZKButton>& type);

    float punch = 0.1f;
    float duration = 0.3f;
    int vibrato = 6;

    void OnClick();
    void Punch();

private:
    engine::Tween punchTween;
};
