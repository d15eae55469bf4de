/*
 * Runs a label through the numbers between two values with a tween whose setter writes the text.
 * SetValue keeps the tween in incrementTween, so that the next call can end it before starting
 * another.
 */
#include "quorvel/ui/currency/IncrementText.h"

#include <cmath>
#include <string>

void IncrementText::Bind(engine::TypeBuilder<IncrementText>& type) {
    type.Field("myText", &IncrementText::myText)
        .Field("duration", &IncrementText::duration)
        .Field("ease", &IncrementText::ease)
        .Field("before", &IncrementText::before)
        .Field("after", &IncrementText::after);
}

void IncrementText::SetValue(float from, float to) {
    incrementTween.Kill(false);
    // The setter runs on later frames, so it holds a Ref and gives up when the component is gone.
    const engine::Ref<IncrementText> self(this);
    incrementTween = engine::Tween::To(
                         [from] { return from; },
                         [self](float current) {
                             IncrementText* text = self.Get();
                             if (!text) return;
                             // Truncation shows a number only once it is reached: counting 0 to
                             // 10, a value of 9.9 still reads 9.
                             if (engine::ui::Text* label = text->myText.Get())
                                 label->SetText(text->before + std::to_string(static_cast<long long>(std::trunc(current))) +
                                                text->after);
                         },
                         to, duration, this)
                         .SetEase(ease)
                         .SetUnscaled();
}
