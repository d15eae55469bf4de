/*
 * Uses trigger events only as the moment to compare the Cubbie's item count with the count last
 * seen; which collider came or went does not matter. The Cubbie must therefore have handled the
 * same event first.
 */
#include "game/gameplay/PanPunch.h"

#include "game/gameplay/Cubbie.h"
#include "game/gameplay/GameSound.h"

void PanPunch::Bind(engine::TypeBuilder<PanPunch>& type) {
    type.Field("target", &PanPunch::target)
        .Field("punch", &PanPunch::punch)
        .Field("duration", &PanPunch::duration)
        .Field("vibrato", &PanPunch::vibrato);
}

std::size_t PanPunch::Counted() const {
    const Cubbie* pan = GetComponent<Cubbie>();
    return pan ? pan->Items.size() : 0;
}

void PanPunch::OnTriggerEnter(engine::Collider&) {
    const std::size_t now = Counted();
    // Going from 2 items to 3 is a catch; a second collider of the same item leaves 3 against 3
    // and stays silent.
    const bool caught = now > counted_;
    counted_ = now;
    if (!caught) return;
    PlayGameSound(AudioID::Collect);
    engine::Transform* shown = target.Get();
    if (!shown) return;
    punchTween_.Kill(true);
    punchTween_ = engine::Tween::PunchScale(*shown, punch, duration, vibrato, 1.0f);
}

// Without this, a pan that went from 3 items to 2 would miss the next catch, as 3 is not above 3.
void PanPunch::OnTriggerExit(engine::Collider&) { counted_ = Counted(); }
