#pragma once
// MixerCore: the half of the mixer that runs where the audio is made, usually the output device's
// thread. It mixes voices (clips playing at a volume and a rate) into groups, runs each group's
// low-pass filter and gain, sums the groups into their parents and the parents into the output, and
// keeps the output below full scale with a peak limiter. All in 32-bit float at 48 kHz stereo.
//
// The main thread never touches its state: it sends Commands through a lock-free queue, and learns
// which voices have ended from one atomic per voice. Render allocates nothing and takes no lock; its
// buffers are made with the core. Volume and cut-off changes glide over a few milliseconds, so a
// tweened parameter never clicks.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/audio/SpscQueue.h"

namespace engine {

namespace mixer {

inline constexpr int kSampleRate = 48000;
inline constexpr int kChannels = 2;
inline constexpr int kMaxVoices = 64;
inline constexpr int kMaxGroups = 32;
// Frames mixed at a time: volume glides take one block (5.3 ms).
inline constexpr int kBlockFrames = 256;
// A voice of no group plays straight into the output; the top groups' parent.
inline constexpr std::uint16_t kOutput = 0xFFFF;
// Volumes at or below this many decibels are silence.
inline constexpr float kSilentDb = -80.0f;
// The limiter's ceiling: -0.3 dBFS.
inline constexpr float kOutputCeiling = 0.966f;

// The linear gain of a volume in decibels; 0 at or below kSilentDb.
float DbToGain(float decibels);

struct Command {
    enum class Kind : std::uint8_t { StartVoice, StopVoice, StopSource, SetSource, ConfigureGroup, SetGroupVolume, SetGroupCutoff };
    Kind kind = Kind::StartVoice;
    bool loop = false;      // StartVoice
    bool lowpass = false;   // ConfigureGroup
    std::uint8_t channels = 1;  // StartVoice: 1 or 2
    std::uint16_t index = 0;    // the voice or the group
    std::uint16_t group = kOutput;  // StartVoice: the voice's group; ConfigureGroup: the parent
    std::uint32_t source = 0;   // who plays the voice, for StopSource and SetSource
    std::uint32_t generation = 0;  // StartVoice, StopVoice: which playing of the voice slot
    std::uint32_t frames = 0;   // StartVoice: frames of sample data
    // StartVoice: source volume, volume scale, pitch. SetSource: volume, pitch. Groups: decibels, hertz.
    float a = 0, b = 0, c = 0;
    // StartVoice: interleaved samples at kSampleRate, kept alive by the sender until the voice ends.
    const float* samples = nullptr;
};
static_assert(std::is_trivially_copyable_v<Command>);

} // namespace mixer

class MixerCore {
public:
    MixerCore();
    ~MixerCore();
    MixerCore(const MixerCore&) = delete;
    MixerCore& operator=(const MixerCore&) = delete;

    // Sending side (one thread). False when the queue is full: the command is lost.
    bool Send(const mixer::Command& command) { return commands_.Push(command); }
    // The generation of the last playing of a voice slot that has ended (by itself or after a stop).
    std::uint32_t FinishedGeneration(int voice) const { return finished_[voice].load(std::memory_order_acquire); }

    // Rendering side (one thread at a time): applies the commands sent so far, then writes `frames`
    // interleaved stereo frames to `out`.
    void Render(float* out, int frames);
    // The same as Render for a listener that is not there: voices move on and end, loops wrap,
    // glides and fades run their course block by block exactly as when rendered, but nothing is
    // mixed. Only the filters' and the limiter's memory of the signal is not kept up, which an
    // output that starts pulling later hears as nothing but a few milliseconds of settling.
    void Skip(int frames);

    // Frames rendered since the core was made; read on the rendering side.
    std::uint64_t RenderedFrames() const { return rendered_; }

private:
    struct Voice;
    struct Group;
    void Apply(const mixer::Command& command);
    void RenderBlock(float* out, int frames);
    void SkipBlock(int frames);
    void Finish(Voice& voice);

    SpscQueue<mixer::Command, 1024> commands_;
    std::array<std::atomic<std::uint32_t>, mixer::kMaxVoices> finished_{};
    std::unique_ptr<Voice[]> voices_;
    std::unique_ptr<Group[]> groups_;
    std::unique_ptr<float[]> output_;  // one block, before the limiter
    int topGroup_ = -1;  // the highest group configured
    float limiterGain_ = 1.0f;
    std::uint64_t rendered_ = 0;
};

// True on a thread while it is inside MixerCore::Render: test hooks that count allocations and
// locks count only there.
bool InAudioRender();

// Marks the calling thread as rendering while it lives; Render holds one.
class AudioRenderScope {
public:
    AudioRenderScope();
    ~AudioRenderScope();
    AudioRenderScope(const AudioRenderScope&) = delete;
    AudioRenderScope& operator=(const AudioRenderScope&) = delete;

private:
    bool outer_;
};

} // namespace engine
