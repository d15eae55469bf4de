#pragma once
// TiltMeter: the HUD's gauge of the scale's tilt. Its needle travels from the middle toward either
// end as the tilt nears the fail bound that way; the tinted parts go from calm to a caution hue and,
// from `warnAt` on, to the warning colour, when the meter wobbles and the "Warning" sound ticks every
// `warningInterval` seconds. It follows whichever runner's scale is loaded, and rests in the middle
// while there is none. Game time: it stands still while the game is paused.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class ScaleController;

class TiltMeter final : public engine::Component {
    ENGINE_OBJECT(TiltMeter, engine::Component, "TiltMeter")

public:
    static void Bind(engine::TypeBuilder<TiltMeter>& type);

    // Authored.
    engine::Ref<engine::ui::RectTransform> needle;
    // How far the needle goes either way at the fail tilt, in the needle's parent's units.
    float travel = 300.0f;
    std::vector<engine::Ref<engine::ui::Image>> tinted;
    // Turned to and fro while the meter warns.
    engine::Ref<engine::Transform> wobble;
    float cautionFrom = 15.0f;
    float warnAt = 30.0f;
    engine::Color calmColor = engine::Color(0.36f, 0.80f, 0.50f);
    engine::Color cautionColor = engine::Color(1.0f, 0.74f, 0.25f);
    engine::Color warnColor = engine::Color(0.93f, 0.27f, 0.27f);
    float warningInterval = 0.6f;

    // The tilt shown, and whether the meter is warning now.
    float Shown() const { return shown_; }
    bool Warning() const { return warning_; }

    void Update() override;

private:
    ScaleController* Scale();

    engine::Ref<ScaleController> scale_;
    float shown_ = 0.0f;
    bool warning_ = false;
    float sinceTick_ = 0.0f;
    float wobbleTime_ = 0.0f;
};
