/*
 * Ties the panel's fade, its animator, the time scale and the event bus together, so that opening
 * and closing each change all four. Initialize fills the toggles from the stored settings and
 * gives each a callback; from then on a flip goes straight to the settings manager, and the panel
 * keeps no copy of the switches. Initialize uses the registry it is handed, while the later calls
 * look theirs up through Registry().
 */
#include "quorvel/ui/panels/SettingsPanel.h"

#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/settings/SettingsManager.h"
#include "quorvel/services/timers/TimeManager.h"
#include "quorvel/ui/Registry.h"

using Quorvel::Managers::Events::EventRunner;
using Quorvel::Managers::Menu::BusOf;
using Quorvel::Managers::Menu::Registry;
using Quorvel::Managers::Menu::SettingsOf;

namespace {

// Takes the field's name so that the exception tells which of the three toggles is unset.
ZKToggle& Checked(const engine::Ref<ZKToggle>& toggle, const char* field) {
    ZKToggle* target = toggle.Get();
    if (!target) throw engine::MissingReference(std::string("SettingsPanel: ") + field + " is not set");
    return *target;
}

} // namespace

void SettingsPanel::Bind(engine::TypeBuilder<SettingsPanel>& type) {
    type.Field("animator", &SettingsPanel::animator)
        .Field("soundToggle", &SettingsPanel::soundToggle)
        .Field("musicToggle", &SettingsPanel::musicToggle)
        .Field("vibToggle", &SettingsPanel::vibToggle)
        .Method("Open", &SettingsPanel::Open)
        .Method("Exit", &SettingsPanel::Exit)
        .Method("Restart", &SettingsPanel::Restart)
        .Method("Privacy", &SettingsPanel::Privacy)
        .Method("Rating", &SettingsPanel::Rating);
}

void SettingsPanel::Initialize(const Quorvel::Managers::MainManager& registry) {
    PanelManager::Initialize(registry);
    Quorvel::Managers::SettingsManager& settings = SettingsOf(registry, "SettingsPanel");
    // Setup does not call its callback, so loading the stored value writes nothing back. The
    // callbacks capture a bare `this`, so the panel must outlive their use by the toggles.
    Checked(soundToggle, "soundToggle").Setup(settings.SoundFx(), [this](bool on) { OnSoundChange(on); });
    Checked(musicToggle, "musicToggle").Setup(settings.Music(), [this](bool on) { OnMusicChange(on); });
    Checked(vibToggle, "vibToggle").Setup(settings.VibOn(), [this](bool on) { OnVibrationChange(on); });
}

void SettingsPanel::Play(const char* state) {
    engine::Animator* panelAnimator = animator.Get();
    if (!panelAnimator) throw engine::MissingReference("SettingsPanel: animator is not set");
    panelAnimator->Play(state, 0, 0.0f);
}

void SettingsPanel::Open() {
    Appear(nullptr);
    Play("Open");
    TimeManager::SetTime(0.0f, 0.3f, engine::Ease::OutCirc);
    BusOf(Registry(), "SettingsPanel").InvokeEvent(EventTypes::OnPause);
}

void SettingsPanel::Exit() {
    // Does nothing on an inactive panel, yet the time scale still returns to 1 and OnResume is
    // still raised as long as the animator is set.
    Disappear();
    Play("Close");
    TimeManager::SetTime(1.0f, 0.3f, engine::Ease::OutCirc);
    BusOf(Registry(), "SettingsPanel").InvokeEvent(EventTypes::OnResume);
}

void SettingsPanel::Restart() {
    BusOf(Registry(), "SettingsPanel").InvokeEvent(EventTypes::OnRestartClick);
    EventRunner::LoadSceneStart(false);
    // Closing last makes listeners receive OnRestartClick before the OnResume that Exit raises,
    // and brings the time scale back to 1.
    Exit();
}

void SettingsPanel::Privacy() {}

void SettingsPanel::Rating() {}

void SettingsPanel::OnSoundChange(bool value) { SettingsOf(Registry(), "SettingsPanel").SetSoundFx(value); }

void SettingsPanel::OnMusicChange(bool value) { SettingsOf(Registry(), "SettingsPanel").SetMusic(value); }

void SettingsPanel::OnVibrationChange(bool value) { SettingsOf(Registry(), "SettingsPanel").ChangeVib(value); }
