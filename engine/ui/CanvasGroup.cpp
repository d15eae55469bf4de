/*
 * Registers the group's four settings as properties through their accessors, so an alpha set by
 * name passes the same clamp to 0..1 as one set from code.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/ui/Share.h"
namespace engine::ui {

void CanvasGroup::Bind(TypeBuilder<CanvasGroup>& type) {
    type.Property("alpha", &CanvasGroup::GetAlpha, &CanvasGroup::SetAlpha)
        .Property("interactable", &CanvasGroup::GetInteractable, &CanvasGroup::SetInteractable)
        .Property("blocksRaycasts", &CanvasGroup::GetBlocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
        .Property("ignoreParentGroups", &CanvasGroup::GetIgnoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

void CanvasGroup::SetAlpha(float alpha) { alpha_ = ClampShare(alpha); }

} // namespace engine::ui
