/*
 * Labels the outcome panels with a level number, raises the scene change from their buttons and
 * runs the iris transition. The button's bool travels as LoadSceneStart's argument through the
 * menu to LoadingPanel::Appear, which hands it to the transition. Fail and win panels extend the
 * base Appear, whereas the loading panel replaces both Appear and Disappear.
 */
#include "quorvel/ui/menu/OutcomePanels.h"

#include <string>

#include "engine/prefs/Prefs.h"
#include "quorvel/core/events/EventRunner.h"

namespace Quorvel::Managers::Menu {

using Events::EventRunner;

namespace {

void WriteLevel(const engine::Ref<engine::ui::Text>& label, const std::string& owner, int level) {
    engine::ui::Text* text = label.Get();
    if (!text) throw engine::MissingReference(owner + ": levelText is not set");
    text->SetText("Level " + std::to_string(level));
}

} // namespace

void FailPanel::Bind(engine::TypeBuilder<FailPanel>& type) {
    type.Field("levelText", &FailPanel::levelText).Method("HandleRestartButton", &FailPanel::HandleRestartButton);
}

void FailPanel::Appear(Events::EventArgs* eventArgs) {
    PanelManager::Appear(eventArgs);
    // A lost level leaves the stored index on the level just played, hence the 1: a stored 4 reads
    // "Level 5".
    WriteLevel(levelText, "FailPanel on '" + GetName() + "'", engine::Prefs::GetInt("Level", 0) + 1);
}

void FailPanel::HandleRestartButton() {
    Disappear();
    EventRunner::LoadSceneStart(false);
}

void WinPanel::Bind(engine::TypeBuilder<WinPanel>& type) {
    type.Field("levelText", &WinPanel::levelText).Method("HandleNextLevel", &WinPanel::HandleNextLevel);
}

void WinPanel::Appear(Events::EventArgs* eventArgs) {
    PanelManager::Appear(eventArgs);
    // The cast gives null for null arguments and for other types alike, and both fall back to the
    // stored level. Winning with 4 stored passes 5; once the flow has stored 5, the fallback reads
    // "Level 5" too.
    const auto* played = dynamic_cast<const Events::IntArgs*>(eventArgs);
    WriteLevel(levelText, "WinPanel on '" + GetName() + "'", played ? played->value : engine::Prefs::GetInt("Level", 0));
}

void WinPanel::HandleNextLevel() {
    Disappear();
    EventRunner::LoadSceneStart(true);
}

void LoadingPanel::Bind(engine::TypeBuilder<LoadingPanel>& type) {
    type.Field("looneyToons", &LoadingPanel::looneyToons).Method("Close", &LoadingPanel::Close);
}

// Shared by Appear and Disappear, so an unset transition throws with the panel's name in either.
LooneyToonsScript& LoadingPanel::Transition() const {
    LooneyToonsScript* transition = looneyToons.Get();
    if (!transition) throw engine::MissingReference("LoadingPanel on '" + GetName() + "': looneyToons is not set");
    return *transition;
}

void LoadingPanel::Appear(Events::EventArgs* args) {
    // Null arguments or another type count as false, which replays the level.
    const auto* choice = dynamic_cast<const Events::BoolArgs*>(args);
    Transition().CloseTheCircle(appearTime, choice ? choice->value : false);
}

void LoadingPanel::Disappear() { Transition().OpenTheCircle(disappearTime); }

void LoadingPanel::Close() { GetSceneObject().SetActive(false); }

} // namespace Quorvel::Managers::Menu
