#pragma once
// IncrementText: a label that counts from one number to another, written between `before` and
// `after`, along an authored ease and on real time (it counts while the game is paused). A new count
// stops the running one where it is.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

class IncrementText : public engine::Component {
    ENGINE_OBJECT(IncrementText, engine::Component, "IncrementText")

public:
    static void Bind(engine::TypeBuilder<IncrementText>& type);

    engine::Ref<engine::ui::Text> myText;
    float duration = 0.0f;
    engine::Ease ease = engine::kDefaultEase;
    std::string before;
    std::string after;

    // Each step writes `before`, the value truncated toward zero, then `after`.
    void SetValue(float from, float to);

private:
    engine::Tween incrementTween;
};
