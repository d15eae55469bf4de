#pragma once
// The panels that follow a level's outcome and the one that covers the change of level.
//
// FailPanel and WinPanel fade in after a level is lost or won, naming the level just played, and
// their buttons (bound in the authored scene) raise LoadSceneStart: false to play it again, true to go
// on. LoadingPanel does not fade: it drives the iris transition, closing it on LoadSceneStart (which
// then ends the level) and opening it on LoadSceneFinish, over its own appear and disappear times.

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "quorvel/ui/menu/PanelManager.h"
#include "quorvel/ui/transition/LooneyToonsScript.h"

namespace Quorvel::Managers::Menu {

class FailPanel : public PanelManager {
    ENGINE_OBJECT(FailPanel, PanelManager, "Quorvel.Managers.Menu.FailPanel")

public:
    static void Bind(engine::TypeBuilder<FailPanel>& type);

    engine::Ref<engine::ui::Text> levelText;

    // Fades in with "Level " + (stored "Level" + 1).
    void Appear(Events::EventArgs* eventArgs) override;
    // Fades out and raises LoadSceneStart with false.
    void HandleRestartButton();
};

class WinPanel : public PanelManager {
    ENGINE_OBJECT(WinPanel, PanelManager, "Quorvel.Managers.Menu.WinPanel")

public:
    static void Bind(engine::TypeBuilder<WinPanel>& type);

    engine::Ref<engine::ui::Text> levelText;

    // Fades in with "Level " + the stored "Level", which the level flow has already advanced past the
    // level just won. An IntArgs names the level instead, as the stored "Level" it was won at: the
    // menu passes what it saw, so the text is right even when the panel comes before the flow has
    // stored the next level.
    void Appear(Events::EventArgs* eventArgs) override;
    // Fades out and raises LoadSceneStart with true.
    void HandleNextLevel();
};

class LoadingPanel : public PanelManager {
    ENGINE_OBJECT(LoadingPanel, PanelManager, "Quorvel.Managers.Menu.LoadingPanel")

public:
    static void Bind(engine::TypeBuilder<LoadingPanel>& type);

    engine::Ref<LooneyToonsScript> looneyToons;

    // Closes the iris over appearTime; a BoolArgs true ends in LevelFinish, anything else in LevelRestart.
    void Appear(Events::EventArgs* args) override;
    // Opens the iris over disappearTime, whatever the panel's state.
    void Disappear() override;
    // Deactivates the panel's object.
    void Close();

private:
    LooneyToonsScript& Transition() const;
};

} // namespace Quorvel::Managers::Menu
