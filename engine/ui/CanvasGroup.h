#pragma once
// CanvasGroup: settings for a UI element and everything below it. Its alpha multiplies down the tree
// (a group inside a group at 0.5 shows at 0.25); with `interactable` off the elements below take no
// clicks or drags, and with `blocksRaycasts` off the pointer passes through them to what lies beneath.

#include "engine/core/Component.h"

namespace engine::ui {

class CanvasGroup : public Component {
    ENGINE_OBJECT(CanvasGroup, Component, "Engine.UI.CanvasGroup")
public:
    static void Bind(TypeBuilder<CanvasGroup>& type);

    float GetAlpha() const { return alpha_; }
    // Held within 0..1 (NaN reads as 0), so fades that overshoot land on the end exactly.
    void SetAlpha(float alpha);
    bool GetInteractable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool GetBlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    // Stops the groups above from applying to this element and below.
    bool GetIgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore);

    void OnEnable() override;
    void OnDisable() override;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

} // namespace engine::ui
