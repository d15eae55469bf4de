#pragma once
// ZKToggle: an on/off switch whose knob slides between two places and changes its look. A press that
// goes down on it flips it when it comes up, wherever the finger is then. The knob slides on real
// time, so the switch moves while the game is paused; a flip during a slide starts a new slide from
// where the knob is.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"

class ZKToggle : public engine::Component, public engine::ui::PointerHandler {
    ENGINE_OBJECT(ZKToggle, engine::Component, "ZKToggle")

public:
    static void Bind(engine::TypeBuilder<ZKToggle>& type);

    bool value = false;
    // The knob.
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::Sprite> activeSprite;
    engine::Ref<engine::Sprite> passiveSprite;
    // The knob's anchored position when off and when on.
    engine::Vector2 disablePosition;
    engine::Vector2 enabledPosition;
    float transitionDuration = 0.4f;
    engine::Ease ease = engine::Ease::InOutBack;
    std::function<void(bool)> onValueChanged;

    // Shows the state at once, stopping a slide, and installs the callback; the callback is not called.
    void Setup(bool isEnabled, std::function<void(bool)> callback);
    // Slides the knob to `position`.
    void MoveKnob(engine::Vector2 position);

    // The press is taken so that its release comes here.
    void OnPointerDown(const engine::ui::PointerEventData& event) override;
    // Flips the state, slides the knob and calls the callback with the new state.
    void OnPointerUp(const engine::ui::PointerEventData& event) override;

    engine::ui::RectTransform& Knob() const;

private:
    void ShowSprite();

    engine::Tween transition;
};
