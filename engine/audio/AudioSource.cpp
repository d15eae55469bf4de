/*
 * Ties a component to the audio system through a source id that every sound it starts carries.
 * Volume, pitch and Stop address that id and so reach one-shots too, while the voice handle of the
 * last Play is kept apart so that a new Play replaces only that sound. The id is taken at the
 * first play; until then there is nothing to update or stop.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::Bind(TypeBuilder<AudioSource>& type) {
    // Volume and pitch are properties: a write by name (loading, an animation track, a tween) reaches
    // the sounds already playing, as the setters do.
    type.Field("clip", &AudioSource::clip_)
        .Field("outputAudioMixerGroup", &AudioSource::output_)
        .Property("volume", &AudioSource::GetVolume, &AudioSource::SetVolume)
        .Property("pitch", &AudioSource::GetPitch, &AudioSource::SetPitch)
        .Field("loop", &AudioSource::loop_)
        .Field("playOnAwake", &AudioSource::playOnAwake_)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

void AudioSource::SetVolume(float volume) {
    // NaN or infinity keeps the old volume; std::clamp would let NaN through.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : volume_;
    SendLevels();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 16.0f) : pitch_;
    SendLevels();
}

void AudioSource::SendLevels() {
    if (source_ == 0) return;
    if (AudioSystem* system = AudioSystem::Find()) system->SetSource(source_, volume_, pitch_);
}

AudioSystem::PlayOptions AudioSource::Options(float scale, bool loop) {
    AudioSystem& system = AudioSystem::Current();
    if (source_ == 0) source_ = system.NewSource();
    AudioSystem::PlayOptions options;
    options.source = source_;
    options.volume = volume_;
    // Kept apart from the volume, so a later SetVolume does not wipe out a one-shot's own scale.
    options.scale = scale;
    options.pitch = pitch_;
    options.loop = loop;
    options.output = output_;
    return options;
}

void AudioSource::Play() {
    AudioClip* clip = clip_.Get();
    if (!clip) return;
    AudioSystem& system = AudioSystem::Current();
    // One-shots are not recorded in main_, so they play on through a restart.
    system.Stop(main_);
    main_ = system.Play(clip->Data(), Options(1.0f, loop_));
}

void AudioSource::Stop() {
    main_ = {};
    if (source_ == 0) return;
    if (AudioSystem* system = AudioSystem::Find()) system->StopSource(source_);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) return;
    // Negative scales become silence; one that is not finite counts as 1.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    AudioSystem::Current().Play(clip->Data(), Options(scale, false));
}

bool AudioSource::IsPlaying() const {
    if (source_ == 0) return false;
    AudioSystem* system = AudioSystem::Find();
    return system && system->IsSourcePlaying(source_);
}

void AudioSource::OnEnable() {
    // Like a loaded scene's music: an authored source starts itself once, when it first comes on.
    if (playOnAwake_ && !awakePlayed_) {
        // Set even if there is no clip to play, so a later enable does not start the sound.
        awakePlayed_ = true;
        Play();
    }
}

void AudioSource::OnDisable() { Stop(); }

} // namespace engine
