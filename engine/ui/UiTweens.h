#pragma once
// Tween shortcuts for UI elements: a canvas group's alpha and a rectangle's anchored position, read
// when the tween starts and owned by the element, so destroying it ends the tween.

#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"

namespace engine::ui {

class CanvasGroup;
class RectTransform;

class UiTweens {
public:
    static Tween Fade(CanvasGroup& group, float alpha, float duration);
    static Tween AnchorPos(RectTransform& rect, const Vector2& position, float duration);
    // The size delta's width alone (an iris hole opening and closing).
    static Tween SizeDeltaX(RectTransform& rect, float width, float duration);
};

} // namespace engine::ui
