/*
 * Each shortcut gives Tween::To a getter for the start value, a setter for each step, the end
 * value and the element as owner. The lambdas hold a Ref and test it on every call, so with no
 * element left the setters do nothing.
 */
#include "engine/ui/UiTweens.h"

#include <memory>

#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Tween UiTweens::Fade(CanvasGroup& group, float alpha, float duration) {
    Ref<CanvasGroup> target(&group);
    return Tween::To([target] { return target ? target->GetAlpha() : 0.0f; },
                     [target](float value) {
                         if (CanvasGroup* g = target.Get()) g->SetAlpha(value);
                     },
                     alpha, duration, &group);
}

Tween UiTweens::AnchorPos(RectTransform& rect, const Vector2& position, float duration) {
    // One float runs 0..1 and both axes follow it from where the element stood at the start.
    Ref<RectTransform> target(&rect);
    // Shared because the getter and setter are separate lambdas: the getter stores the start
    // position, and the setter reads it on later steps.
    auto start = std::make_shared<Vector2>();
    return Tween::To(
        [target, start] {
            if (RectTransform* r = target.Get()) *start = r->GetAnchoredPosition();
            return 0.0f;
        },
        [target, start, position](float t) {
            // Unclamped, so an ease that overshoots shows: t = 1.1 from 0 to 100 gives 110.
            if (RectTransform* r = target.Get()) r->SetAnchoredPosition(Vector2::LerpUnclamped(*start, position, t));
        },
        1.0f, duration, &rect);
}

Tween UiTweens::SizeDeltaX(RectTransform& rect, float width, float duration) {
    Ref<RectTransform> target(&rect);
    return Tween::To([target] { return target ? target->GetSizeDelta().x : 0.0f; },
                     [target](float value) {
                         // The height is read afresh at each step, so a change made to it
                         // meanwhile is kept.
                         if (RectTransform* r = target.Get()) r->SetSizeDelta({value, r->GetSizeDelta().y});
                     },
                     width, duration, &rect);
}

} // namespace engine::ui
