/*
 * Builds one source per library entry, then applies the settings and subscribes to the level
 * events. The volume and cut-off setters all end in Set or TweenTo, which stop the parameter's
 * running tween before they touch the mixer. The level handlers move only the music's cut-off,
 * with isStarted deciding whether pause and resume may do so. PlayAudio reads the map that
 * Initialize fills, so it plays nothing before that call.
 */
#include "quorvel/services/audio/AudioManager.h"

#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/scene/Resources.h"
#include "quorvel/core/settings/SettingsManager.h"

namespace Quorvel::Managers {

using Events::EventArgs;
using Events::EventHandler;

namespace {

// The first two values are decibels, the next two are hertz for the low-pass cut-off, and the last
// is the fade time between those two.
constexpr float kOn = 0.0f;
constexpr float kOff = -80.0f;
constexpr float kMuffled = 100.0f;
constexpr float kOpen = 5000.0f;
constexpr float kLowpassSeconds = 1.0f;

} // namespace

void AudioManager::Bind(engine::TypeBuilder<AudioManager>& type) {
    Audio::RegisterAudioIDNames();
    type.Field("audioLibrary", &AudioManager::audioLibrary)
        .Field("soundMixerGroup", &AudioManager::soundMixerGroup)
        .Field("musicMixerGroup", &AudioManager::musicMixerGroup);
}

void AudioManager::Initialize(Events::EventManager& bus, const SettingsManager& settings) {
    // The guard covers the sources only: without it a second call would add another component per
    // entry and start the music again on top of itself.
    if (!isInitlialize) {
        isInitlialize = true;
        std::vector<Audio::AudioData>& entries = audioLibrary->AudioData();
        // Every entry gets a source, music included: music has no AudioID, and walking only the
        // AudioID values would leave it silent.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Audio::AudioData& entry = entries[i];
            // The map points into the library's vector, so that vector must not be resized while
            // the map is in use. With three ids, entries 0 to 2 are filed here, and entry 3 onward
            // gets a source but no id.
            if (i < std::size_t(Audio::kAudioIdCount)) soundDict[static_cast<AudioID>(i)] = &entry;
            auto* source = GetSceneObject().AddComponent<engine::AudioSource>();
            entry.Initialize(*source);
            if (entry.IsMusic()) {
                source->SetOutputAudioMixerGroup(musicMixerGroup);
                source->SetLoop(true);
                // Music plays the source's own clip so that it can loop; effects hand their clip
                // to PlayOneShot on each play and need none set here.
                source->SetClip(entry.Clip().Get());
                source->Play();
            } else {
                source->SetOutputAudioMixerGroup(soundMixerGroup);
            }
        }
        // With two entries, ids 0 and 1 are filed but Throw (2) is not. More entries than ids is
        // normal, since music follows the effects.
        if (entries.size() < std::size_t(Audio::kAudioIdCount)) {
            const std::string* path = engine::Resources::PathOf(*audioLibrary);
            throw std::out_of_range("AudioManager: the audio library " + (path ? *path : audioLibrary->GetName()) +
                                    " has " + std::to_string(entries.size()) + " entries; every one of the " +
                                    std::to_string(Audio::kAudioIdCount) + " AudioID values needs one");
        }
    }

    SetSoundVolume(settings.SoundFx() ? kOn : kOff);
    SetMusicVolume(settings.Music() ? kOn : kOff);
    SetMusicLowpass(kMuffled);

    bus.Register(EventTypes::LevelStart, EventHandler(*this, &AudioManager::LevelStart), false);
    bus.Register(EventTypes::LevelFail, EventHandler(*this, &AudioManager::Muffle), false);
    bus.Register(EventTypes::LevelSuccess, EventHandler(*this, &AudioManager::Muffle), false);
    bus.Register(EventTypes::OnRestartClick, EventHandler(*this, &AudioManager::Muffle), false);
    bus.Register(EventTypes::LevelLoaded, EventHandler(*this, &AudioManager::LevelLoaded), false);
    bus.Register(EventTypes::OnPause, EventHandler(*this, &AudioManager::OnPause), false);
    bus.Register(EventTypes::OnResume, EventHandler(*this, &AudioManager::OnResume), false);
}

void AudioManager::PlayAudio(AudioID audioEnum) {
    const auto entry = soundDict.find(audioEnum);
    if (entry != soundDict.end()) entry->second->PlaySound();
}

void AudioManager::Set(const engine::AudioMixerGroup& group, const char* parameter, engine::Tween& tween, float value) {
    // Stopped first, or a fade still running would overwrite this value on its next step.
    tween.Kill(false);
    if (engine::AudioMixer* mixer = group.audioMixer.Get()) mixer->SetFloat(parameter, value);
}

void AudioManager::TweenTo(const engine::AudioMixerGroup& group, const char* parameter, engine::Tween& tween,
                           float value, float duration) {
    tween.Kill(false);
    engine::AudioMixer* mixer = group.audioMixer.Get();
    float start = 0.0f;  // what a parameter that cannot be read starts from
    // Read after the kill, so a fade that is cut short continues from where it was: if the music
    // had opened to 3000 Hz when a pause comes, the new tween runs from 3000 down to 100.
    if (mixer) mixer->GetFloat(parameter, start);
    // The setter below runs on later frames, when the mixer may be gone, so it holds a Ref and
    // checks it at each step. The parameter name is captured as a bare pointer and must outlive
    // the tween, as the literals passed by the setters do.
    const engine::Ref<engine::AudioMixer> target(mixer);
    tween = engine::Tween::To([start] { return start; },
                              [target, parameter](float v) {
                                  if (engine::AudioMixer* live = target.Get()) live->SetFloat(parameter, v);
                              },
                              value, duration, this)
                .SetUnscaled();
}

void AudioManager::SetSoundVolume(float volume) { Set(soundMixerGroup, "SoundVolume", soundTween, volume); }

void AudioManager::SetSoundVolume(float volume, float duration) {
    TweenTo(soundMixerGroup, "SoundVolume", soundTween, volume, duration);
}

void AudioManager::SetMusicVolume(float volume) { Set(musicMixerGroup, "MusicVolume", musicTween, volume); }

void AudioManager::SetMusicVolume(float volume, float duration) {
    TweenTo(musicMixerGroup, "MusicVolume", musicTween, volume, duration);
}

void AudioManager::SetMusicLowpass(float cutoffFreq) { Set(musicMixerGroup, "MusicLowpass", musicLowpassTween, cutoffFreq); }

void AudioManager::SetMusicLowpass(float cutoffFreq, float duration) {
    TweenTo(musicMixerGroup, "MusicLowpass", musicLowpassTween, cutoffFreq, duration);
}

void AudioManager::LevelStart(EventArgs*) {
    SetMusicLowpass(kOpen, kLowpassSeconds);
    isStarted = true;
}

void AudioManager::Muffle(EventArgs*) { SetMusicLowpass(kMuffled, kLowpassSeconds); }

// Ends the stretch in which pause and resume may move the cut-off; the filter itself is left as it
// is.
void AudioManager::LevelLoaded(EventArgs*) { isStarted = false; }

void AudioManager::OnPause(EventArgs*) {
    if (isStarted) SetMusicLowpass(kMuffled, kLowpassSeconds);
}

// Tied to isStarted so that resuming on a level that is loaded but not yet started does not open
// the music early.
void AudioManager::OnResume(EventArgs*) {
    if (isStarted) SetMusicLowpass(kOpen, kLowpassSeconds);
}

} // namespace Quorvel::Managers
