#pragma once
// AudioManager: the game's sound service. At start-up it gives every sound of the library a source
// of its own on the manager's scene object, starts the music looping into the music group, routes
// the effects into the sound group, sets the mixer's "SoundVolume" and "MusicVolume" from the
// settings (0 dB on, -80 dB off) and muffles the music ("MusicLowpass" 100 Hz). The music opens to
// 5000 Hz over a second when a level starts and is muffled again on fail, success, restart, and on
// pause while a level is under way.
//
// Each of the three parameters has at most one running tween; a new setter call on a parameter,
// at once or tweened, stops it where it is. Tweens run on real time, so they go on while paused.
// Main thread only.

#include <map>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/services/audio/AudioID.h"
#include "quorvel/services/audio/AudioLibrary.h"

namespace Quorvel::Managers {

class SettingsManager;

class AudioManager : public engine::Component {
    ENGINE_OBJECT(AudioManager, engine::Component, "Quorvel.Managers.AudioManager")

public:
    static void Bind(engine::TypeBuilder<AudioManager>& type);

    // Authored: the sounds, and the groups effects and music play into. The sound group's mixer
    // exposes "SoundVolume"; the music group's "MusicVolume" and "MusicLowpass".
    engine::Ref<Audio::AudioLibrary> audioLibrary;
    engine::AudioMixerGroup soundMixerGroup;
    engine::AudioMixerGroup musicMixerGroup;

    // Makes the sources once (every entry of the library; the effects also go into soundDict by
    // AudioID), then, on every call, applies the volumes of the sound and music switches in
    // `settings` and the 100 Hz cut-off and registers the level reactions on `bus`. A library that
    // lacks an entry for some AudioID throws std::out_of_range once the sources are made.
    void Initialize(Events::EventManager& bus, const SettingsManager& settings);

    // Plays the effect once (AudioData::PlaySound); an id without an entry does nothing.
    void PlayAudio(AudioID audioEnum);

    // Decibels (0 full, -80 silent), at once or tweened over `duration` seconds of real time.
    void SetSoundVolume(float volume);
    void SetSoundVolume(float volume, float duration);
    void SetMusicVolume(float volume);
    void SetMusicVolume(float volume, float duration);
    // Hertz (100 muffled, 5000 open).
    void SetMusicLowpass(float cutoffFreq);
    void SetMusicLowpass(float cutoffFreq, float duration);

    const std::map<AudioID, Audio::AudioData*>& SoundDict() const { return soundDict; }
    bool IsStarted() const { return isStarted; }

    // The level reactions.
    void LevelStart(Events::EventArgs* args);
    void Muffle(Events::EventArgs* args);
    void LevelLoaded(Events::EventArgs* args);
    void OnPause(Events::EventArgs* args);
    void OnResume(Events::EventArgs* args);

private:
    // One exposed parameter of a group's mixer, with its tween.
    void Set(const engine::AudioMixerGroup& group, const char* parameter, engine::Tween& tween, float value);
    void TweenTo(const engine::AudioMixerGroup& group, const char* parameter, engine::Tween& tween, float value,
                 float duration);

    std::map<AudioID, Audio::AudioData*> soundDict;
    bool isInitlialize = false;
    engine::Tween soundTween;
    engine::Tween musicTween;
    engine::Tween musicLowpassTween;
    bool isStarted = false;
};

} // namespace Quorvel::Managers
