#include "engine/ui/CanvasGroup.h"

#include "engine/ui/Share.h"
namespace engine::ui {

void CanvasGroup::Bind(TypeBuilder<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::alpha_)
        .Field("interactable", &CanvasGroup::interactable_)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_)
        .AfterLoad(&CanvasGroup::Clamp);
}

void CanvasGroup::SetAlpha(float alpha) { alpha_ = ClampShare(alpha); }

} // namespace engine::ui
