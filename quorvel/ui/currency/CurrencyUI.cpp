/*
 * Draws an amount with its sign and moves it to new values, at once or over several frames. Text
 * is written through Show alone, which stores the same number in currencyAmount, so a count begins
 * from what is on screen. One routine handle and one tween handle let a new count or punch end the
 * one before it.
 */
#include "quorvel/ui/currency/CurrencyUI.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Clock.h"

namespace Quorvel::Managers::Menu {

void CurrencyUI::Bind(engine::TypeBuilder<CurrencyUI>& type) {
    type.Field("currencyAmountText", &CurrencyUI::currencyAmountText)
        .Field("currencyImage", &CurrencyUI::currencyImage)
        .Field("flyCurrencyTargetTransform", &CurrencyUI::flyCurrencyTargetTransform)
        .Field("punch", &CurrencyUI::punch)
        .Field("punchDuration", &CurrencyUI::punchDuration)
        .Field("vibrato", &CurrencyUI::vibrato)
        .Field("punchAnimationParent", &CurrencyUI::punchAnimationParent);
}

void CurrencyUI::Initialize(engine::Ref<engine::Sprite> currencyIcon, std::string sign, std::int32_t amount) {
    if (engine::ui::Image* icon = currencyImage.Get()) icon->SetSprite(currencyIcon);
    currencySign = std::move(sign);
    SetCurrency(amount);
}

void CurrencyUI::Show(std::int32_t amount) {
    currencyAmount = amount;
    if (engine::ui::Text* text = currencyAmountText.Get()) text->SetText(std::to_string(amount) + currencySign);
}

void CurrencyUI::SetCurrency(std::int32_t nextAmount) {
    // The comparison has to come before Show, which overwrites currencyAmount.
    if (nextAmount != currencyAmount) PunchAnimation();
    Show(nextAmount);
}

void CurrencyUI::SetCurrencyIncremental(std::int32_t nextAmount) {
    // Without this stop, two counts with different targets would both write currencyAmount.
    StopRoutine(incrementRoutine);
    PunchAnimation();
    incrementRoutine = StartRoutine(MoneyChangeRoutine(nextAmount));
}

engine::Routine CurrencyUI::MoneyChangeRoutine(std::int32_t nextAmount) {
    float t = 0.0f;
    do {
        // Taken afresh each frame, so t applies to what is left. With 0.125 s frames, 0 to 100
        // shows 0, 25, 62, 90, then 100. Double holds any int32 difference exactly.
        const double shown = currencyAmount;
        const double step = static_cast<double>(std::clamp(t, 0.0f, 1.0f)) * (static_cast<double>(nextAmount) - shown);
        Show(static_cast<std::int32_t>(shown + step));
        t += 2.0f * engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    } while (t < 1.0f);
    SetCurrency(nextAmount);
}

void CurrencyUI::PunchAnimation() {
    punchTween.Kill(true);
    engine::Transform* target = punchAnimationParent.Get();
    if (!target) throw engine::MissingReference("CurrencyUI on '" + GetName() + "': punchAnimationParent is not set");
    punchTween = engine::Tween::PunchScale(*target, {punch, punch, punch}, punchDuration, vibrato, 1.0f);
}

} // namespace Quorvel::Managers::Menu
