/*
 * Picks one tutorial view at start-up, then only switches the whole panel on and off as levels
 * start and end. The handlers set the object's active flag directly and bypass the base class's
 * fades, so Initialize holds the only fade-in started here.
 */
#include "quorvel/ui/panels/TutorialPanel.h"

#include "quorvel/ui/Registry.h"

using Quorvel::Managers::ControllerType;
using Quorvel::Managers::Events::EventHandler;

void TutorialPanel::Bind(engine::TypeBuilder<TutorialPanel>& type) {
    type.Field("tutorialPanels", &TutorialPanel::tutorialPanels);
}

ControllerType TutorialPanel::controllerType(const Quorvel::Managers::MainManager& registry) {
    return Quorvel::Managers::Menu::GameSettingsOf(registry, "TutorialPanel").controllerType;
}

void TutorialPanel::Initialize(const Quorvel::Managers::MainManager& registry) {
    PanelManager::Initialize(registry);
    Quorvel::Managers::Events::EventManager& bus = Quorvel::Managers::Menu::BusOf(registry, "TutorialPanel");
    bus.Register(EventTypes::LevelStart, EventHandler(*this, &TutorialPanel::HideOnLevelStart), false);
    bus.Register(EventTypes::LevelFinish, EventHandler(*this, &TutorialPanel::ShowOnLevelEnd), false);
    bus.Register(EventTypes::LevelRestart, EventHandler(*this, &TutorialPanel::ShowOnLevelEnd), false);

    const ControllerType scheme = controllerType(registry);
    if (scheme != ControllerType::None) {
        // Scheme values count from 1 and the list from 0, so value 3 picks index 2. A negative
        // value wraps to a huge index and fails the bound check.
        const auto index = static_cast<std::size_t>(static_cast<int>(scheme) - 1);
        // Only the chosen view is switched on; the others stay as authored.
        if (index < tutorialPanels.size())
            if (engine::SceneObject* view = tutorialPanels[index].Get()) view->SetActive(true);
    }
    Appear(nullptr);
}

void TutorialPanel::HideOnLevelStart(Quorvel::Managers::Events::EventArgs*) { GetSceneObject().SetActive(false); }

void TutorialPanel::ShowOnLevelEnd(Quorvel::Managers::Events::EventArgs*) { GetSceneObject().SetActive(true); }
