/*
 * Turns a click into an equal punch on all three axes of the button's scale.
 */
#include "quorvel/ui/panels/ZKButton.h"

void ZKButton::Bind(engine::TypeBuilder<ZKButton>& type) {
    type.Field("punch", &ZKButton::punch)
        .Field("duration", &ZKButton::duration)
        .Field("vibrato", &ZKButton::vibrato)
        .Method("OnClick", &ZKButton::OnClick)
        .Method("Punch", &ZKButton::Punch);
}

void ZKButton::OnClick() { Punch(); }

void ZKButton::Punch() {
    // A punch started in mid-swing could otherwise take the swollen scale as its rest size.
    punchTween.Kill(true);
    punchTween = engine::Tween::PunchScale(GetTransform(), {punch, punch, punch}, duration, vibrato, 1.0f).SetUnscaled();
}
