/*
 * Binds a sound's authored fields and drives its one source. Initialize must come first, because
 * PlaySound and Reset both go through the source it stores, and the series position and last play
 * time carry over from play to play.
 */
#include "quorvel/services/audio/AudioData.h"

#include <algorithm>

#include "engine/runtime/Clock.h"

namespace Quorvel::Managers::Audio {

void AudioData::Bind(engine::RecordBuilder<AudioData>& record) {
    record.Field("audioName", &AudioData::audioName)
        .Field("clip", &AudioData::clip)
        .Field("volume", &AudioData::volume)
        .Field("minPitch", &AudioData::minPitch)
        .Field("maxPitch", &AudioData::maxPitch)
        .Field("pitchIncrementValue", &AudioData::pitchIncrementValue)
        .Field("picthIncreaseMode", &AudioData::picthIncreaseMode)
        .Field("isMusic", &AudioData::isMusic);
}

void AudioData::Initialize(engine::AudioSource& audioSource) {
    source = &audioSource;
    lastTime = engine::Time::GameTime();
    audioSource.SetPitch(minPitch);
    currentPitch = 0.0f;
    audioSource.SetVolume(volume);
}

void AudioData::PlaySound() {
    engine::AudioSource& played = *source;
    if (picthIncreaseMode) {
        const float now = engine::Time::GameTime();
        if (now - lastTime < MIN_TIME) {
            currentPitch += pitchIncrementValue;
            // currentPitch is a position on the span, not a pitch: with minPitch 1, maxPitch 1.5
            // and an increment of 0.1, the first quick repeat gives 1 + 0.1 * 0.5 = 1.05, and the
            // clamp stops the climb at 1.5.
            played.SetPitch(minPitch + std::clamp(currentPitch, 0.0f, 1.0f) * (maxPitch - minPitch));
        } else {
            Reset();
        }
        // Updated on both branches, so the gap is measured from the previous play and not from the
        // start of the series.
        lastTime = now;
    }
    played.PlayOneShot(clip.Get(), volume);
}

void AudioData::Reset() {
    currentPitch = 0.0f;
    source->SetPitch(minPitch);
}

} // namespace Quorvel::Managers::Audio
