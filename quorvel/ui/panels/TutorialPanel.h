#pragma once
// TutorialPanel: before each level starts, the view that teaches the game's control scheme. At
// start-up it shows the view of the settings' controllerType (tutorialPanels[type - 1]; None has
// none, and a type past the list shows none) and fades in; it hides at once on LevelStart and comes
// back at once, at the alpha it had, on LevelFinish and LevelRestart. The view stays chosen for the run.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "quorvel/core/registry/ControllerType.h"
#include "quorvel/ui/menu/PanelManager.h"

class TutorialPanel : public Quorvel::Managers::Menu::PanelManager {
    ENGINE_OBJECT(TutorialPanel, Quorvel::Managers::Menu::PanelManager, "TutorialPanel")

public:
    static void Bind(engine::TypeBuilder<TutorialPanel>& type);

    // One view per control scheme: Tap, HoldDown, Swipe, Swerve, HorizontalSwerve.
    std::vector<engine::Ref<engine::SceneObject>> tutorialPanels;

    void Initialize(const Quorvel::Managers::MainManager& registry) override;

    // Bus handlers: hide at a level's start, show again at its end.
    void HideOnLevelStart(Quorvel::Managers::Events::EventArgs* args);
    void ShowOnLevelEnd(Quorvel::Managers::Events::EventArgs* args);

private:
    static Quorvel::Managers::ControllerType controllerType(const Quorvel::Managers::MainManager& registry);
};
