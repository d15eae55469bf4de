#pragma once
// HoldToRunHint: whenever the runner stands waiting for a press in the middle of a level (the finger
// was lifted), the tutorial's hand comes back to show hold-and-drag, and it goes again in the frame
// the finger is down. Before a level starts the tutorial panel shows and hides itself.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class TutorialPanel;

class HoldToRunHint final : public engine::Component {
    ENGINE_OBJECT(HoldToRunHint, engine::Component, "HoldToRunHint")

public:
    static void Bind(engine::TypeBuilder<HoldToRunHint>& type);

    // Authored: the panel whose hand is shown.
    engine::Ref<TutorialPanel> tutorial;

    bool Showing() const { return showing_; }

    void Update() override;

private:
    bool showing_ = false;
};
