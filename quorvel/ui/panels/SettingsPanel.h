#pragma once
// SettingsPanel: pauses the game and lets the player switch sound effects, music and vibration, or
// restart the level. Opening fades the panel in, plays the animator's "Open" state, slows the game to
// a stop over 0.3 s of real time and raises OnPause; closing does the reverse with "Close" and raises
// OnResume. Restart raises OnRestartClick, starts the restart through the screen transition and
// closes the panel. The toggles show the stored switches from start-up on.

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "quorvel/ui/menu/PanelManager.h"
#include "quorvel/ui/panels/ZKToggle.h"

class SettingsPanel : public Quorvel::Managers::Menu::PanelManager {
    ENGINE_OBJECT(SettingsPanel, Quorvel::Managers::Menu::PanelManager, "SettingsPanel")

public:
    static void Bind(engine::TypeBuilder<SettingsPanel>& type);

    engine::Ref<engine::Animator> animator;
    engine::Ref<ZKToggle> soundToggle;
    engine::Ref<ZKToggle> musicToggle;
    engine::Ref<ZKToggle> vibToggle;

    // The canvas group, then each toggle set from the settings manager's switches.
    void Initialize(const Quorvel::Managers::MainManager& registry) override;

    void Open();
    void Exit();
    void Restart();
    // Reserved for the store pages; they do nothing.
    void Privacy();
    void Rating();

    void OnSoundChange(bool value);
    void OnMusicChange(bool value);
    void OnVibrationChange(bool value);

private:
    void Play(const char* state);
};
