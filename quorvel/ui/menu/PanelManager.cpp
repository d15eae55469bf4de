/*
 * Fades a panel by stepping its canvas group's alpha once per frame in a routine. Both fades share
 * one routine handle, so each public call stops the running fade before it starts its own.
 * Initialize must have run first, because both routines fetch the group through CheckedGroup,
 * which throws without it.
 */
#include "quorvel/ui/menu/PanelManager.h"

#include "engine/runtime/Clock.h"

namespace Quorvel::Managers::Menu {

void PanelManager::Bind(engine::TypeBuilder<PanelManager>& type) {
    type.Field("appearTime", &PanelManager::appearTime)
        .Field("disappearTime", &PanelManager::disappearTime)
        .Requires<engine::ui::CanvasGroup>()
        .Method("Disappear", &PanelManager::Disappear);
}

void PanelManager::Initialize(const MainManager&) { canvasGroup = GetComponent<engine::ui::CanvasGroup>(); }

engine::ui::CanvasGroup& PanelManager::CheckedGroup() const {
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    if (!group) throw engine::MissingReference("panel '" + GetName() + "' has no canvas group (was it initialised?)");
    return *group;
}

void PanelManager::Appear(Events::EventArgs*) {
    StopRoutine(appearDisappearRoutine);
    // Activated before the routine starts, since an inactive panel's fades are ended.
    GetSceneObject().SetActive(true);
    appearDisappearRoutine = StartRoutine(AppearRoutine());
}

void PanelManager::Disappear() {
    if (!GetSceneObject().ActiveSelf()) return;
    StopRoutine(appearDisappearRoutine);
    appearDisappearRoutine = StartRoutine(DisappearRoutine());
}

engine::Routine PanelManager::AppearRoutine() {
    engine::ui::CanvasGroup& group = CheckedGroup();
    while (group.GetAlpha() < 1.0f) {
        // Each frame adds its share of the full range: with appearTime 0.5, a fade picked up at
        // alpha 0.4 needs about 0.3 s.
        group.SetAlpha(group.GetAlpha() + engine::Time::UnscaledDeltaTime() / appearTime);
        co_await engine::NextFrame{};
    }
    group.SetInteractable(true);
    group.SetBlocksRaycasts(true);
}

engine::Routine PanelManager::DisappearRoutine() {
    engine::ui::CanvasGroup& group = CheckedGroup();
    while (group.GetAlpha() > 0.0f) {
        group.SetAlpha(group.GetAlpha() - engine::Time::UnscaledDeltaTime() / disappearTime);
        co_await engine::NextFrame{};
    }
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    // Kept last, because deactivating the object also ends this routine.
    GetSceneObject().SetActive(false);
}

} // namespace Quorvel::Managers::Menu
