/*
 * Turns level events into panel changes. Initialize prepares the panels and then subscribes the
 * handlers. Success and failure both go through AcceptOutcome, which uses youWin and gameOver as a
 * shared latch that LevelStart must clear before another outcome is accepted. Restart and finish
 * both run PostLevelRestart, which brings the game panel back, and the two loading events are
 * passed to the loading panel.
 */
#include "quorvel/ui/menu/MenuManager.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "quorvel/services/timers/Delayer.h"
#include "quorvel/ui/Registry.h"
#include "quorvel/ui/panels/SettingsPanel.h"
#include "quorvel/ui/panels/TutorialPanel.h"

namespace Quorvel::Managers {

using Events::EventHandler;

namespace {

// Turns an unset panel reference into an exception naming the field, so callers can use the result
// without a null check.
template <class T>
T& Required(const engine::Ref<T>& panel, const char* field) {
    T* target = panel.Get();
    if (!target) throw engine::MissingReference(std::string("MenuManager: ") + field + " is not set");
    return *target;
}

} // namespace

void MenuManager::Bind(engine::TypeBuilder<MenuManager>& type) {
    type.Field("gamePanel", &MenuManager::gamePanel)
        .Field("tutorialPanel", &MenuManager::tutorialPanel)
        .Field("loadingPanel", &MenuManager::loadingPanel)
        .Field("settingsPanel", &MenuManager::settingsPanel)
        .Field("failPanel", &MenuManager::failPanel)
        .Field("successPanel", &MenuManager::successPanel);
}

::TutorialPanel* MenuManager::TutorialPanel() const { return tutorialPanel.Get(); }
::SettingsPanel* MenuManager::SettingsPanel() const { return settingsPanel.Get(); }

void MenuManager::Initialize(const MainManager& registry) {
    // A second pass would register the handlers again and make each event act twice. The flag is
    // set only at the end, so an exception on the way leaves it false.
    if (isInitialized) return;
    Required(gamePanel, "gamePanel").Initialize(registry);
    Required(tutorialPanel, "tutorialPanel").Initialize(registry);
    Required(settingsPanel, "settingsPanel").Initialize(registry);
    Required(failPanel, "failPanel").Initialize(registry);
    Required(successPanel, "successPanel").Initialize(registry);
    Required(loadingPanel, "loadingPanel").Initialize(registry);

    Events::EventManager& bus = Menu::BusOf(registry, "MenuManager");
    bus.Register(EventTypes::LevelStart, EventHandler(*this, &MenuManager::LevelStart), false);
    bus.Register(EventTypes::LevelSuccess, EventHandler(*this, &MenuManager::LevelSuccess), false);
    bus.Register(EventTypes::LevelFail, EventHandler(*this, &MenuManager::LevelFail), false);
    bus.Register(EventTypes::LevelRestart, EventHandler(*this, &MenuManager::LevelRestart), false);
    bus.Register(EventTypes::LevelFinish, EventHandler(*this, &MenuManager::LevelFinish), false);
    bus.Register(EventTypes::LoadSceneStart, EventHandler(*this, &MenuManager::LoadingStart), false);
    bus.Register(EventTypes::LoadSceneFinish, EventHandler(*this, &MenuManager::LoadingFinish), false);
    isInitialized = true;
}

// Both flags must be cleared, because AcceptOutcome refuses a new outcome while either is set.
void MenuManager::LevelStart(Events::EventArgs*) {
    youWin = false;
    gameOver = false;
}

void MenuManager::LevelFail(Events::EventArgs*) {
    engine::Log::Info("Fail");
    // No arguments are passed, as the fail panel reads the stored level itself when it appears.
    AcceptOutcome(gameOver, Menu::GameSettingsOf(Menu::Registry(), "MenuManager").failPanelAppearTime, failPanel, nullptr);
}

void MenuManager::LevelSuccess(Events::EventArgs*) {
    engine::Log::Info("Success");
    // The level just won, taken now: the level flow stores the next one in its own handler of this
    // event, which runs after this one, and a panel with no delay appears before that.
    AcceptOutcome(youWin, Menu::GameSettingsOf(Menu::Registry(), "MenuManager").successPanelAppearTime, successPanel,
                  std::make_shared<Events::IntArgs>(engine::Prefs::GetInt("Level", 0)));
}

// `flag` refers to youWin or gameOver, and both are tested before it is set. After a win youWin is
// true, so a later LevelFail returns here with gameOver still false and no second panel scheduled.
void MenuManager::AcceptOutcome(bool& flag, float delay, const engine::Ref<Menu::PanelManager>& outcomePanel,
                                std::shared_ptr<Events::EventArgs> args) {
    if (youWin || gameOver) return;
    flag = true;
    engine::SceneObject* button = Required(gamePanel, "gamePanel").settingsButton.Get();
    if (!button) throw engine::MissingReference("MenuManager: the game panel's settingsButton is not set");
    button->SetActive(false);
    // The callback runs after this call may have returned, so it captures its own copies of the
    // panel references instead of `this` or the reference parameter. The shared pointer keeps the
    // arguments alive until Appear has read them; for a failure it is empty and Appear receives
    // null.
    const engine::Ref<Menu::GamePanel> game = gamePanel;
    const engine::Ref<Menu::PanelManager> panel = outcomePanel;
    Utility::Delayer::Delay(delay, [game, panel, args] {
        game->Disappear();
        panel->Appear(args.get());
    });
}

void MenuManager::LevelRestart(Events::EventArgs*) { StartRoutine(PostLevelRestart()); }

void MenuManager::LevelFinish(Events::EventArgs*) { StartRoutine(PostLevelRestart()); }

// The arguments go through unread; the loading panel takes from them the choice between going on
// and playing again.
void MenuManager::LoadingStart(Events::EventArgs* args) { Required(loadingPanel, "loadingPanel").Appear(args); }

void MenuManager::LoadingFinish(Events::EventArgs*) { Required(loadingPanel, "loadingPanel").Disappear(); }

engine::Routine MenuManager::PostLevelRestart() {
    // Real time, so the wait also ends while the game is paused.
    co_await engine::WaitForSecondsRealtime{0.5f};
    // Both outcome panels are told to go without asking which was shown, which works because
    // Disappear does nothing on an inactive panel.
    Required(failPanel, "failPanel").Disappear();
    Required(successPanel, "successPanel").Disappear();
    Required(gamePanel, "gamePanel").Appear(nullptr);
}

} // namespace Quorvel::Managers
