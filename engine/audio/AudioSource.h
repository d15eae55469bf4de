#pragma once
// AudioSource: a component that plays clips into a mixer group. Play starts its clip from the top
// (looping when `loop` is set), replacing what Play started before; PlayOneShot starts a clip once
// on top of whatever the source already plays. Volume and pitch apply to everything the source
// plays, also sounds already under way; pitch 2 plays twice as fast and an octave higher. A source
// that is disabled or destroyed stops its sounds. Playing with no clip, or an empty one, is silence.

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioSource : public Component {
    ENGINE_OBJECT(AudioSource, Component, "Engine.AudioSource")

public:
    static void Bind(TypeBuilder<AudioSource>& type);

    Ref<AudioClip> GetClip() const { return clip_; }
    void SetClip(AudioClip* clip) { clip_ = clip; }
    float GetVolume() const { return volume_; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    float GetPitch() const { return pitch_; }
    // Clamped to 0..16; 0 holds the sound where it is.
    void SetPitch(float pitch);
    bool GetLoop() const { return loop_; }
    // Takes effect at the next Play.
    void SetLoop(bool loop) { loop_ = loop; }
    const AudioMixerGroup& GetOutputAudioMixerGroup() const { return output_; }
    // Takes effect for sounds started after the call.
    void SetOutputAudioMixerGroup(const AudioMixerGroup& group) { output_ = group; }
    bool GetPlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Starts the clip from the top, stopping what the last Play started.
    void Play();
    // Stops everything the source plays, one-shots included.
    void Stop();
    // Plays `clip` once at the source's volume times `volumeScale`, overlapping what plays.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    // True while any sound of the source is still playing.
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem::PlayOptions Options(float scale, bool loop);
    void SendLevels();

    Ref<AudioClip> clip_;
    AudioMixerGroup output_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;
    std::uint32_t source_ = 0;  // 0 until the source first plays
    AudioSystem::Voice main_;
    bool awakePlayed_ = false;
};

} // namespace engine
