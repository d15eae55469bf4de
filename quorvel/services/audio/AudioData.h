#pragma once
// AudioData: one sound of the audio library, its authored settings, and the source the audio
// manager made for it. A sound in pitch-increase mode climbs from minPitch toward maxPitch by
// pitchIncrementValue of the span on each play that comes within MIN_TIME of the one before, and
// starts at minPitch again after a longer gap; other sounds always play at minPitch.
//
//     { "audioName": "Collect", "clip": { "asset": "sounds/Collect.wav" }, "volume": 0.8,
//       "minPitch": 1, "maxPitch": 1.5, "pitchIncrementValue": 0.1, "picthIncreaseMode": true }
//
// Main thread only; "time" is scaled game time.

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace Quorvel::Managers::Audio {

class AudioData {
public:
    // The longest gap between two plays, in seconds, that still continues a rising series.
    static constexpr float MIN_TIME = 0.5f;

    static void Bind(engine::RecordBuilder<AudioData>& record);

    const std::string& AudioName() const { return audioName; }
    engine::Ref<engine::AudioClip> Clip() const { return clip; }
    bool IsMusic() const { return isMusic; }
    engine::Ref<engine::AudioSource> Source() const { return source; }
    float CurrentPitch() const { return currentPitch; }

    // Takes `audioSource` as the sound's source: pitch minPitch, volume `volume`, series at rest.
    void Initialize(engine::AudioSource& audioSource);
    // Plays the clip once on the source at the volume scale `volume`, over whatever it still
    // plays, after moving along the rising series. Throws engine::MissingReference before
    // Initialize or once the source is gone.
    void PlaySound();
    // Back to the start of the series: minPitch.
    void Reset();

    // Authored.
    std::string audioName;
    engine::Ref<engine::AudioClip> clip;
    float volume = 1.0f;
    float minPitch = 1.0f;
    float maxPitch = 1.0f;
    float pitchIncrementValue = 0.0f;
    bool picthIncreaseMode = false;
    bool isMusic = false;

private:
    engine::Ref<engine::AudioSource> source;
    float currentPitch = 0.0f;
    float lastTime = 0.0f;
};

} // namespace Quorvel::Managers::Audio
