/*
 * Keeps three on/off switches in step with the preferences and with whoever acts on them.
 * Initialize has to run first, or the getters report their default of on. After that each setter
 * updates the preference and its field before it turns to the audio service or the event bus.
 */
#include "quorvel/core/settings/SettingsManager.h"

#include "engine/prefs/Prefs.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/services/audio/AudioManager.h"

namespace Quorvel::Managers {
namespace {

constexpr const char* kVibration = "VibrationState";
constexpr const char* kSound = "SoundFxState";
constexpr const char* kMusic = "MusicState";
constexpr float kFadeSeconds = 0.5f;

bool Stored(const char* key) { return engine::Prefs::GetInt(key, 1) == 1; }
void Store(const char* key, bool on) { engine::Prefs::SetInt(key, on ? 1 : 0); }
float Volume(bool on) { return on ? 0.0f : -80.0f; }

} // namespace

void SettingsManager::Initialize(Events::EventManager& bus) {
    vibOn = Stored(kVibration);
    soundFx = Stored(kSound);
    music = Stored(kMusic);
    // The record lives on the stack, so a listener has to copy the flag rather than keep the
    // pointer.
    Events::BoolArgs args(vibOn);
    bus.InvokeEvent(EventTypes::VibrationChange, &args);
}

void SettingsManager::SetSoundFx(bool on) {
    Store(kSound, on);
    soundFx = on;
    MainManager::Instance()->AudioManager()->SetSoundVolume(Volume(on), kFadeSeconds);
}

void SettingsManager::SetMusic(bool on) {
    Store(kMusic, on);
    music = on;
    MainManager::Instance()->AudioManager()->SetMusicVolume(Volume(on), kFadeSeconds);
}

void SettingsManager::ChangeVib(bool newVib) {
    // The field is set before the raise, so a listener that asks VibOn sees the new value.
    vibOn = newVib;
    Store(kVibration, newVib);
    Events::EventRunner::ChangeVibMode(vibOn);
}

} // namespace Quorvel::Managers
