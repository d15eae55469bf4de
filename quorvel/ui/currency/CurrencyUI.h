#pragma once
// CurrencyUI: the on-screen counter of one currency: its icon, the amount followed by the currency's
// sign, a punch of the scale whenever the shown amount changes, and a quick count-up. The game panel
// makes one per currency and feeds it on the currency events; reward effects fly to
// `flyCurrencyTargetTransform`. The amount shown is the counter's own, which lags behind the stored
// balance while a count runs.
//
// The count takes about half a second of game time: each frame it moves the shown amount by a growing
// share t of what is left (t rising by twice the frame time), truncating toward zero, so it starts
// slowly, speeds up, settles just short of the target and lands on it with a final SetCurrency.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Quorvel::Managers::Menu {

class CurrencyUI : public engine::Component {
    ENGINE_OBJECT(CurrencyUI, engine::Component, "Quorvel.Managers.Menu.CurrencyUI")

public:
    static void Bind(engine::TypeBuilder<CurrencyUI>& type);

    engine::Ref<engine::ui::Text> currencyAmountText;
    engine::Ref<engine::ui::Image> currencyImage;
    engine::Ref<engine::Transform> flyCurrencyTargetTransform;
    float punch = 0.2f;
    float punchDuration = 0.5f;
    int vibrato = 6;
    engine::Ref<engine::Transform> punchAnimationParent;
    std::string currencySign;
    // The amount on display.
    std::int32_t currencyAmount = 0;

    // Sets the icon and the sign, then shows the amount (punching when it is not 0).
    void Initialize(engine::Ref<engine::Sprite> currencyIcon, std::string sign, std::int32_t amount);
    // Shows `nextAmount` at once, punching when it differs from the shown amount. A running count
    // goes on.
    void SetCurrency(std::int32_t nextAmount);
    // Punches and counts from the shown amount to `nextAmount`, restarting a running count.
    void SetCurrencyIncremental(std::int32_t nextAmount);
    engine::Routine MoneyChangeRoutine(std::int32_t nextAmount);

private:
    void PunchAnimation();
    void Show(std::int32_t amount);

    engine::RoutineHandle incrementRoutine;
    engine::Tween punchTween;
};

} // namespace Quorvel::Managers::Menu
