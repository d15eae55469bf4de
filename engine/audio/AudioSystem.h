#pragma once
// AudioSystem: the app's sound, on the main thread's side. It hands voices to the mixer core, keeps
// the samples of every playing voice alive until the core has let go of them, places each mixer
// asset's groups in the core the first time a sound plays into it, and passes parameter changes on.
//
// Who pulls the sound out is the output's business. An audio device calls Render from its own
// thread once it has been attached with SetExternalOutput(true). With no device (headless runs, CI)
// the frame loop moves the mixer on at the pace of real time without mixing (MixerCore::Skip), so
// voices still end when their clips do and nothing piles up; a test that wants to hear the result
// attaches itself as the output and calls Render.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/MixerCore.h"
#include "engine/core/Object.h"
#include "engine/runtime/App.h"

namespace engine {

class AudioSystem final : public AppSubsystem {
public:
    explicit AudioSystem(App& app);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The running app's system, made on first use; throws std::logic_error when no app runs.
    static AudioSystem& Current();
    // The running app's system if it has made one, else none.
    static AudioSystem* Find();

    // One playing of a clip; stale once it has ended.
    struct Voice {
        int slot = -1;
        std::uint32_t generation = 0;
    };
    struct PlayOptions {
        std::uint32_t source = 0;
        float volume = 1.0f;  // the source's; a later SetSource changes it
        float scale = 1.0f;   // this playing's alone
        float pitch = 1.0f;
        bool loop = false;
        AudioMixerGroup output;
    };
    // Starts a voice. When every voice is busy, the oldest one-off (else the oldest loop) is taken
    // over. Empty clips play nothing and give a stale voice.
    Voice Play(const std::shared_ptr<const ClipSamples>& clip, const PlayOptions& options);
    // Fades the voice out over a few milliseconds.
    void Stop(Voice voice);
    bool IsPlaying(Voice voice);
    // Every voice of a source: stop, change its volume and pitch, ask whether any plays.
    void StopSource(std::uint32_t source);
    void SetSource(std::uint32_t source, float volume, float pitch);
    bool IsSourcePlaying(std::uint32_t source);
    // A new source identity, never 0.
    std::uint32_t NewSource() { return ++lastSource_; }
    int PlayingVoices();

    // Called by AudioMixer when an exposed parameter changed.
    void GroupVolumeChanged(const AudioMixer& mixer, int group);
    void GroupCutoffChanged(const AudioMixer& mixer, int group);

    // The output's side: `frames` interleaved stereo float frames at mixer::kSampleRate.
    void Render(float* out, int frames) { core_.Render(out, frames); }
    // The same as a plain callback, `system` being the AudioSystem.
    static void RenderCallback(void* system, float* out, int frames);
    // True while something else than the frame loop calls Render (a device, a test).
    void SetExternalOutput(bool external) { external_ = external; }
    bool HasExternalOutput() const { return external_; }

    // Commands lost because the queue to the core was full (an output that stopped pulling).
    std::uint64_t DroppedCommands() const { return dropped_; }

private:
    struct Record {
        std::shared_ptr<const ClipSamples> clip;
        std::uint32_t generation = 0;
        std::uint32_t source = 0;
        std::uint64_t started = 0;
        bool loop = false;
    };
    struct Mount {
        ObjectId mixer;
        int first = 0;
        int count = 0;
    };

    void Send(const mixer::Command& command);
    // True while the slot's voice plays; frees the samples of one the core has finished with.
    bool Live(int slot);
    // The core's group for a mixer's group, placing the mixer first if needed; mixer::kOutput when
    // the group is not set or unknown, or the core has no room.
    std::uint16_t GroupSlot(const AudioMixerGroup& group);
    const Mount* Mounted(const AudioMixer& mixer) const;
    void SendGroupLevel(const AudioMixer& mixer, int group, mixer::Command::Kind kind, float value);
    void PullSilently();

    App& app_;
    MixerCore core_;
    std::vector<Record> records_;
    std::vector<Mount> mounts_;
    int groupsUsed_ = 0;
    ScopedConnection hook_;
    double owedFrames_ = 0;
    std::uint32_t lastGeneration_ = 0;
    std::uint32_t lastSource_ = 0;
    std::uint64_t plays_ = 0;
    std::uint64_t dropped_ = 0;
    bool external_ = false;
    bool warnedFull_ = false;
    bool warnedGroups_ = false;
};

} // namespace engine
