/*
 * Holds the group settings that CanvasSystem's draw and hit walks combine on their way down the
 * tree. Changes that affect the picture mark the root canvas, so its kept drawing is made again.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Share.h"
namespace engine::ui {

void CanvasGroup::Bind(TypeBuilder<CanvasGroup>& type) {
    type.Property("alpha", &CanvasGroup::GetAlpha, &CanvasGroup::SetAlpha)
        .Property("interactable", &CanvasGroup::GetInteractable, &CanvasGroup::SetInteractable)
        .Property("blocksRaycasts", &CanvasGroup::GetBlocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
        .Property("ignoreParentGroups", &CanvasGroup::GetIgnoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

// Alpha and the parents' groups change the drawing; interactable and blocksRaycasts only the hits.
void CanvasGroup::SetAlpha(float alpha) {
    const float held = ClampShare(alpha);
    // Compared after clamping: a fade going from 1.2 to 1.3 holds 1 both times and causes no
    // redraw.
    if (held == alpha_) return;
    alpha_ = held;
    CanvasSystem::MarkChanged(GetSceneObject());
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    if (ignore == ignoreParentGroups_) return;
    ignoreParentGroups_ = ignore;
    CanvasSystem::MarkChanged(GetSceneObject());
}

// The walks skip disabled groups, so switching one on or off changes the alpha below it.
void CanvasGroup::OnEnable() { CanvasSystem::MarkChanged(GetSceneObject()); }

void CanvasGroup::OnDisable() { CanvasSystem::MarkChanged(GetSceneObject()); }

} // namespace engine::ui
