/*
 * Writes the level into the fail and win panels and drives the transition that covers a change of
 * level. A button handler fades its panel out and raises LoadSceneStart with a bool; the menu
 * manager forwards that event to LoadingPanel::Appear, which hands the bool to the iris.
 */
#include "quorvel/ui/menu/OutcomePanels.h"

#include <cstdint>
#include <string>

#include "engine/prefs/Prefs.h"
#include "quorvel/core/events/EventRunner.h"

namespace Quorvel::Managers::Menu {

using Events::EventRunner;

namespace {

// `level` counts from 1, in 64 bits: the stored level may be the largest int.
void WriteLevel(const engine::Ref<engine::ui::Text>& label, const std::string& owner, std::int64_t level) {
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
    // The stored level counts from 0, so a stored 4 is shown as "Level 5".
    WriteLevel(levelText, "FailPanel on '" + GetName() + "'", std::int64_t{engine::Prefs::GetInt("Level", 0)} + 1);
}

void FailPanel::HandleRestartButton() {
    // Disappear only starts the fade; the event is raised at once, so the iris begins closing
    // while the panel is still fading.
    Disappear();
    EventRunner::LoadSceneStart(false);
}

void WinPanel::Bind(engine::TypeBuilder<WinPanel>& type) {
    type.Field("levelText", &WinPanel::levelText).Method("HandleNextLevel", &WinPanel::HandleNextLevel);
}

void WinPanel::Appear(Events::EventArgs* eventArgs) {
    PanelManager::Appear(eventArgs);
    // The stored level the win was for, when the menu hands it over; otherwise the flow has already
    // stored the next one, which counts from 1 as the level played.
    const auto* played = dynamic_cast<const Events::IntArgs*>(eventArgs);
    // Both branches name the same level. For a win at stored level 4, the arguments carry 4 and 4
    // + 1 gives "Level 5"; without them the store already holds 5, which is shown unchanged.
    WriteLevel(levelText, "WinPanel on '" + GetName() + "'",
               played ? std::int64_t{played->value} + 1 : engine::Prefs::GetInt("Level", 0));
}

void WinPanel::HandleNextLevel() {
    Disappear();
    EventRunner::LoadSceneStart(true);
}

void LoadingPanel::Bind(engine::TypeBuilder<LoadingPanel>& type) {
    type.Field("looneyToons", &LoadingPanel::looneyToons).Method("Close", &LoadingPanel::Close);
}

LooneyToonsScript& LoadingPanel::Transition() const {
    LooneyToonsScript* transition = looneyToons.Get();
    if (!transition) throw engine::MissingReference("LoadingPanel on '" + GetName() + "': looneyToons is not set");
    return *transition;
}

void LoadingPanel::Appear(Events::EventArgs* args) {
    // The cast gives null for null arguments as well as for another argument type, and both then
    // count as false, meaning play again.
    const auto* choice = dynamic_cast<const Events::BoolArgs*>(args);
    Transition().CloseTheCircle(appearTime, choice ? choice->value : false);
}

void LoadingPanel::Disappear() { Transition().OpenTheCircle(disappearTime); }

// Switches the object off directly, without touching the iris or running a fade.
void LoadingPanel::Close() { GetSceneObject().SetActive(false); }

} // namespace Quorvel::Managers::Menu
