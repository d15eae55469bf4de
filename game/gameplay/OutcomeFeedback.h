#pragma once
// OutcomeFeedback: what a level's end sounds and feels like, from the manager scene for the whole
// run. A win plays the "Win" jingle. A fail plays the "Fail" sting, shakes the level's chase camera
// (which then settles back on its follow point) and, when vibration is on in the settings, asks the
// device for a short buzz.

#include "engine/core/Component.h"
#include "game/gameplay/LevelBus.h"
#include "quorvel/core/events/EventArgs.h"

class OutcomeFeedback final : public engine::Component {
    ENGINE_OBJECT(OutcomeFeedback, engine::Component, "OutcomeFeedback")

public:
    static void Bind(engine::TypeBuilder<OutcomeFeedback>& type);

    // Authored: the buzz's length, and how far the camera jolts.
    float vibrateSeconds = 0.35f;
    float shakeAmount = 0.3f;

    void Start() override;

    void Won(Quorvel::Managers::Events::EventArgs* args);
    void Lost(Quorvel::Managers::Events::EventArgs* args);

private:
    RunRegistrations registrations_;
    // A level reports its first outcome only; the flag clears when the next one starts.
    bool ended_ = false;
    void Started(Quorvel::Managers::Events::EventArgs* args);
};
