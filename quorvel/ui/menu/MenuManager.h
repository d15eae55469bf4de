#pragma once
// MenuManager: switches the menu panels as a level goes: the game panel while playing, the fail or win
// panel once the level's outcome is known (after the game settings' delay), the iris transition while
// one level is replaced by the next. It never calls the level flow: it listens on the bus, and its
// panels' buttons raise LoadSceneStart, which the transition turns into LevelFinish or LevelRestart
// once closed. The bootstrap finds it in the manager scene and initialises it once.
//
// Only the first outcome of a level counts: a LevelFail after a LevelSuccess (or the reverse) is
// logged and otherwise ignored until the next LevelStart.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"
#include "quorvel/core/events/EventArgs.h"
#include "quorvel/ui/menu/GamePanel.h"
#include "quorvel/ui/menu/OutcomePanels.h"
#include "quorvel/ui/menu/PanelManager.h"

class SettingsPanel;
class TutorialPanel;

namespace Quorvel::Managers {

class MainManager;

class MenuManager : public engine::Component {
    ENGINE_OBJECT(MenuManager, engine::Component, "Quorvel.Managers.MenuManager")

public:
    static void Bind(engine::TypeBuilder<MenuManager>& type);

    bool youWin = false;
    bool gameOver = false;
    bool isInitialized = false;

    // Initialises the panels (game, tutorial, settings, fail, success, loading) and registers the
    // seven reactions below on the registry's bus for the whole run. Later calls do nothing.
    void Initialize(const MainManager& registry);

    // LevelStart: clears the outcome flags.
    void LevelStart(Events::EventArgs* args);
    // Logs "Success" / "Fail"; on a level's first outcome hides the settings button and, after the
    // settings' delay, fades the game panel out and the win / fail panel in.
    void LevelSuccess(Events::EventArgs* args);
    void LevelFail(Events::EventArgs* args);
    // LevelRestart and LevelFinish: PostLevelRestart.
    void LevelRestart(Events::EventArgs* args);
    void LevelFinish(Events::EventArgs* args);
    // LoadSceneStart closes the transition, LoadSceneFinish opens it.
    void LoadingStart(Events::EventArgs* args);
    void LoadingFinish(Events::EventArgs* args);

    // 0.5 s of real time after a level ends: the fail and win panels fade out, the game panel in.
    engine::Routine PostLevelRestart();

    Menu::GamePanel* GamePanel() const { return gamePanel.Get(); }
    Menu::PanelManager* FailPanel() const { return failPanel.Get(); }
    Menu::PanelManager* SuccessPanel() const { return successPanel.Get(); }
    ::TutorialPanel* TutorialPanel() const;
    ::SettingsPanel* SettingsPanel() const;
    Menu::LoadingPanel* LoadingPanel() const { return loadingPanel.Get(); }

private:
    // The first outcome of a level: sets its flag, hides the settings button and shows the panel with
    // `args` after `delay` seconds. Later outcomes of the level change nothing.
    void AcceptOutcome(bool& flag, float delay, const engine::Ref<Menu::PanelManager>& outcomePanel,
                       std::shared_ptr<Events::EventArgs> args);

    engine::Ref<Menu::GamePanel> gamePanel;
    engine::Ref<::TutorialPanel> tutorialPanel;
    engine::Ref<Menu::LoadingPanel> loadingPanel;
    engine::Ref<::SettingsPanel> settingsPanel;
    engine::Ref<Menu::PanelManager> failPanel;
    engine::Ref<Menu::PanelManager> successPanel;
};

} // namespace Quorvel::Managers
