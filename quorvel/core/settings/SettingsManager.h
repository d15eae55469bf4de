#pragma once
// SettingsManager: the player's three switches (sound effects, music, vibration), each stored in
// the preferences at every change ("SoundFxState", "MusicState", "VibrationState": 1 on, 0 off, on
// when absent; any stored value but 1 reads as off). Turning sound or music on or off tweens its
// mixer volume to 0 dB or -80 dB over half a second through the registry's audio service;
// vibration changes are announced as VibrationChange. The registry initialises it before the
// menus and the audio service, which reads the switches when it starts.
//
// Main thread only.

#include "engine/scene/DataAsset.h"
#include "quorvel/core/events/EventManager.h"

namespace Quorvel::Managers {

class SettingsManager : public engine::DataAsset {
    ENGINE_OBJECT(SettingsManager, engine::DataAsset, "Quorvel.Managers.SettingsManager")

public:
    // Reads the three switches from the preferences, then raises VibrationChange with the vibration
    // switch on `bus`. Leaves the audio service alone.
    void Initialize(Events::EventManager& bus);

    bool VibOn() const { return vibOn; }
    bool SoundFx() const { return soundFx; }
    bool Music() const { return music; }
    // Store the switch, then tween its volume (0 dB on, -80 dB off) over 0.5 s. Setting the value a
    // switch already has does all of it again.
    void SetSoundFx(bool on);
    void SetMusic(bool on);
    // Sets and stores the vibration switch and raises VibrationChange with it.
    void ChangeVib(bool newVib);

private:
    bool vibOn = true;
    bool soundFx = true;
    bool music = true;
};

} // namespace Quorvel::Managers
