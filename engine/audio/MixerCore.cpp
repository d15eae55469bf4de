/*
 * Turns queued commands into voice and group state, then mixes or skips sound in blocks of at most
 * kBlockFrames. Render and Skip both drain the queue first, so a command takes effect at the start
 * of a call and not between its blocks. In a block, voices add into their group's buffer or the
 * output, groups run from the highest index down into their parents, and the limiter writes the
 * result. SkipBlock must move positions, gains and endings just as RenderBlock does, so a change
 * to one needs the same change in the other. A voice that ends publishes its generation through
 * Finish, which is how the sending side learns of it.
 */
#include "engine/audio/MixerCore.h"

#include "engine/audio/StateVariableFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

using namespace mixer;

namespace {

// One flag per thread, so a render on the device's thread does not make InAudioRender true on
// others.
thread_local bool tRendering = false;

constexpr double kFixedOne = 4294967296.0;  // positions are 32.32 fixed point frames
constexpr int kCutoffStep = 32;             // frames between filter coefficient updates while gliding
// Must stay above zero, because the glide takes the logarithm of the cut-off.
constexpr float kMinCutoff = 10.0f;
// 21600 Hz, below the 24000 Hz Nyquist frequency.
constexpr float kMaxCutoff = 0.45f * kSampleRate;
// Share of the way to a new cut-off taken per coefficient update: about a 10 ms glide.
const float kCutoffGlide = 1.0f - std::exp(-float(kCutoffStep) / (0.010f * kSampleRate));
// The limiter lets go of a gain reduction with a 50 ms time constant.
const float kLimiterRelease = 1.0f - std::exp(-1.0f / (0.050f * kSampleRate));

// Infinities and not-a-number give the highest cut-off, so a bad value leaves the filter open and
// does not reach the logarithms.
float ClampCutoff(float hertz) { return std::isfinite(hertz) ? std::clamp(hertz, kMinCutoff, kMaxCutoff) : kMaxCutoff; }

} // namespace

// For example, -20 dB gives 0.1. Boosts stop at 24 dB, a gain of about 15.8.
float mixer::DbToGain(float decibels) {
    if (!(decibels > kSilentDb)) return 0.0f;  // also for not-a-number
    return std::pow(10.0f, std::min(decibels, 24.0f) / 20.0f);
}

bool InAudioRender() { return tRendering; }

// Keeps the earlier value so that scopes can nest: when an inner one ends, the thread still counts
// as rendering.
AudioRenderScope::AudioRenderScope() : outer_(tRendering) { tRendering = true; }

AudioRenderScope::~AudioRenderScope() { tRendering = outer_; }

struct MixerCore::Voice {
    const float* samples = nullptr;
    // The high 32 bits are the frame index and the low 32 bits the fraction, so adding steps
    // builds up no rounding error.
    std::uint64_t position = 0;  // 32.32 frames
    std::uint64_t step = 0;
    std::uint32_t frames = 0;
    std::uint32_t source = 0;
    std::uint32_t generation = 0;
    float volume = 0;  // the source's
    float scale = 0;   // this playing's
    float gain = 0;    // applied at the start of the next block
    std::uint16_t group = kOutput;
    std::uint8_t channels = 1;
    bool loop = false;
    bool stopping = false;
    bool active = false;

    // Stopping overrides the volume, so a SetSource that arrives during the fade cannot bring the
    // voice back.
    float Target() const { return stopping ? 0.0f : volume * scale; }
    // Pitch 1.5 gives a step of one and a half frames, 6442450944. Pitch 0 gives step 0: the voice
    // holds its place and cannot reach its end until the pitch changes or it is stopped.
    void SetPitch(float pitch) {
        const float clamped = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 16.0f) : 1.0f;
        step = static_cast<std::uint64_t>(double(clamped) * kFixedOne);
    }
};

// A group's low-pass has a Butterworth Q and a filter per channel sharing one tuning.
struct MixerCore::Group {
    bool configured = false;
    bool lowpass = false;
    bool gliding = false;
    std::uint16_t parent = kOutput;
    float gain = 1, gainTarget = 1;
    float cutoff = kMaxCutoff, cutoffTarget = kMaxCutoff;
    StateVariableFilter filters[kChannels];
    float buffer[kBlockFrames * kChannels] = {};

    void Design() {
        for (StateVariableFilter& filter : filters) filter.Tune(cutoff, 0.70710678f, float(kSampleRate));
    }

    // Runs one channel at a time over the interleaved buffer, since each filter carries its own
    // signal memory from frame to frame.
    void Filter(int from, int to) {
        for (int c = 0; c < kChannels; ++c) {
            StateVariableFilter& filter = filters[c];
            for (int f = from; f < to; ++f) {
                float& x = buffer[f * kChannels + c];
                x = filter.Step(x);
            }
            filter.Flush();
        }
    }

    // Runs the low-pass over a block, its cut-off gliding a step at a time; without `filter` only the
    // glide moves on.
    void Lowpass(int frames, bool filter) {
        int at = 0;
        while (at < frames) {
            const int end = gliding ? std::min(frames, at + kCutoffStep) : frames;
            if (gliding) {
                // Glides in the logarithm, so each update covers equal musical distance. With a
                // share of about 0.0645, going from 1000 Hz to 8000 Hz first reaches about 1144
                // Hz.
                const float next = std::exp(std::log(cutoff) + (std::log(cutoffTarget) - std::log(cutoff)) * kCutoffGlide);
                // The approach never quite arrives, so within 0.1 percent it snaps to the target
                // and the retuning stops.
                gliding = std::abs(next / cutoffTarget - 1.0f) > 1e-3f;
                cutoff = gliding ? next : cutoffTarget;
                Design();
            }
            if (filter) Filter(at, end);
            at = end;
        }
    }

    // Needs all children already summed into the buffer, and at least one frame because the ramp
    // divides by the count.
    void Process(int frames) {
        if (lowpass) Lowpass(frames, true);
        const float step = (gainTarget - gain) / float(frames);
        float g = gain;
        for (int f = 0; f < frames; ++f) {
            buffer[f * kChannels] *= g;
            buffer[f * kChannels + 1] *= g;
            g += step;
        }
        // Set exactly, so the rounding of the added steps does not carry into the next block.
        gain = gainTarget;
    }
};

MixerCore::MixerCore()
    : voices_(std::make_unique<Voice[]>(kMaxVoices)),
      groups_(std::make_unique<Group[]>(kMaxGroups)),
      output_(std::make_unique<float[]>(kBlockFrames * kChannels)) {}

// Defined here because the unique_ptr members need Voice and Group to be complete types when they
// are destroyed.
MixerCore::~MixerCore() = default;

void MixerCore::Finish(Voice& voice) {
    voice.active = false;
    voice.samples = nullptr;
    // Must come last: the release store pairs with the acquire load in FinishedGeneration, and
    // once the sender sees this generation it may free the samples.
    finished_[&voice - voices_.get()].store(voice.generation, std::memory_order_release);
}

void MixerCore::Apply(const Command& command) {
    switch (command.kind) {
    case Command::Kind::StartVoice: {
        if (command.index >= kMaxVoices || !command.samples || command.frames == 0) return;
        // A start on a busy slot replaces its voice at once, with no fade and no Finish for the
        // old generation.
        Voice& voice = voices_[command.index];
        voice.samples = command.samples;
        voice.frames = command.frames;
        voice.channels = command.channels == 2 ? 2 : 1;
        voice.position = 0;
        voice.source = command.source;
        voice.generation = command.generation;
        voice.volume = command.a;
        voice.scale = command.b;
        voice.SetPitch(command.c);
        // A group has to be configured before the voice starts; otherwise the voice plays straight
        // into the output for its whole life.
        voice.group = command.group < kMaxGroups && groups_[command.group].configured ? command.group : kOutput;
        voice.loop = command.loop;
        voice.stopping = false;
        voice.active = true;
        // Starts at full level with no fade-in, so the clip's attack is kept. Target reads volume,
        // scale and stopping, so this follows them.
        voice.gain = voice.Target();
        return;
    }
    case Command::Kind::StopVoice:
        // The generation check keeps a late stop from cutting off the slot's next playing.
        if (command.index < kMaxVoices && voices_[command.index].active &&
            voices_[command.index].generation == command.generation)
            voices_[command.index].stopping = true;
        return;
    case Command::Kind::StopSource:
    case Command::Kind::SetSource:
        for (int v = 0; v < kMaxVoices; ++v) {
            Voice& voice = voices_[v];
            if (!voice.active || voice.source != command.source) continue;
            if (command.kind == Command::Kind::StopSource) {
                voice.stopping = true;
            } else {
                voice.volume = command.a;
                voice.SetPitch(command.b);
            }
        }
        return;
    case Command::Kind::ConfigureGroup: {
        // Parents come before their children, so one pass from the last group down sums every tree.
        if (command.index >= kMaxGroups || (command.group != kOutput && command.group >= command.index)) return;
        Group& group = groups_[command.index];
        // Clears the filter memory and any glide in progress, so configuring a group again
        // restarts it at the new values without a ramp.
        group = Group{};
        group.configured = true;
        group.parent = command.group;
        group.lowpass = command.lowpass;
        group.gain = group.gainTarget = DbToGain(command.a);
        group.cutoff = group.cutoffTarget = ClampCutoff(command.b);
        group.Design();
        topGroup_ = std::max<int>(topGroup_, command.index);
        return;
    }
    case Command::Kind::SetGroupVolume:
        if (command.index < kMaxGroups) groups_[command.index].gainTarget = DbToGain(command.a);
        return;
    case Command::Kind::SetGroupCutoff:
        if (command.index < kMaxGroups) {
            Group& group = groups_[command.index];
            group.cutoffTarget = ClampCutoff(command.a);
            // A new target during a glide carries on from the current cut-off; asking for the
            // current value ends the glide.
            group.gliding = group.cutoffTarget != group.cutoff;
        }
        return;
    }
}

namespace {

// Adds `count` frames of a voice to a stereo buffer from `position`, reading two frames per output
// frame with linear interpolation, while no read can pass the clip's last frame.
template <int Channels>
void MixRun(const float* samples, std::uint64_t& position, std::uint64_t step, float& gain, float gainStep, float* out,
            int count) {
    constexpr float kFraction = float(1.0 / kFixedOne);
    for (int f = 0; f < count; ++f) {
        // At position 2.25 the index is 2 and t is 0.25, giving three quarters of frame 2 and one
        // quarter of frame 3.
        const std::uint32_t index = static_cast<std::uint32_t>(position >> 32);
        const float t = float(position & 0xFFFFFFFFu) * kFraction;
        const float* at = samples + std::size_t(index) * Channels;
        if constexpr (Channels == 1) {
            const float s = (at[0] + (at[1] - at[0]) * t) * gain;
            out[2 * f] += s;
            out[2 * f + 1] += s;
        } else {
            // Samples are interleaved, so at[2] and at[3] are the next frame's left and right.
            out[2 * f] += (at[0] + (at[2] - at[0]) * t) * gain;
            out[2 * f + 1] += (at[1] + (at[3] - at[1]) * t) * gain;
        }
        position += step;
        gain += gainStep;
    }
}

} // namespace

void MixerCore::RenderBlock(float* out, int frames) {
    const int samples = frames * kChannels;
    std::fill(output_.get(), output_.get() + samples, 0.0f);
    for (int g = 0; g <= topGroup_; ++g)
        if (groups_[g].configured) std::fill(groups_[g].buffer, groups_[g].buffer + samples, 0.0f);

    for (int v = 0; v < kMaxVoices; ++v) {
        Voice& voice = voices_[v];
        if (!voice.active) continue;
        float* into = voice.group == kOutput ? output_.get() : groups_[voice.group].buffer;
        const float target = voice.Target();
        const float gainStep = (target - voice.gain) / float(frames);
        float gain = voice.gain;
        const std::uint64_t end = std::uint64_t(voice.frames) << 32;
        // Apply refuses clips of no frames, so this cannot wrap below zero. A one-frame clip has
        // it at 0 and takes the last-frame path every time.
        const std::uint64_t last = std::uint64_t(voice.frames - 1) << 32;
        int f = 0;
        bool ended = false;
        while (f < frames) {
            // Tested only when another frame is wanted, so a clip that ends exactly with the block
            // is finished in the next one.
            if (voice.position >= end) {
                if (!voice.loop) {
                    ended = true;
                    break;
                }
                // A remainder and not one subtraction, because a step can be longer than the clip:
                // 19 in a 4-frame loop becomes 3.
                voice.position %= end;
            }
            if (voice.position < last) {
                // Frames until a read would need the frame after the last one.
                const std::uint64_t left = last - voice.position;
                // Rounded up to count the reads that start before the last frame. With 4 frames,
                // position 0 and step 1.5, left is 3 and run is 2: reads at 0 and 1.5, then
                // position 3 goes to the code below.
                const std::uint64_t run = voice.step ? (left + voice.step - 1) / voice.step : std::uint64_t(frames);
                const int count = static_cast<int>(std::min<std::uint64_t>(run, std::uint64_t(frames - f)));
                if (voice.channels == 1)
                    MixRun<1>(voice.samples, voice.position, voice.step, gain, gainStep, into + 2 * f, count);
                else
                    MixRun<2>(voice.samples, voice.position, voice.step, gain, gainStep, into + 2 * f, count);
                f += count;
                continue;
            }
            // On the last frame: a loop reads on into its first frame, a one-off into silence.
            const float t = float(voice.position & 0xFFFFFFFFu) * float(1.0 / kFixedOne);
            const float* at = voice.samples + std::size_t(voice.frames - 1) * voice.channels;
            for (int c = 0; c < kChannels; ++c) {
                const int channel = voice.channels == 2 ? c : 0;
                const float next = voice.loop ? voice.samples[channel] : 0.0f;
                into[2 * f + c] += (at[channel] + (next - at[channel]) * t) * gain;
            }
            voice.position += voice.step;
            gain += gainStep;
            ++f;
        }
        voice.gain = target;
        // A stopped voice has ramped to zero across this block, so it can go without a click. One
        // that is merely at volume 0 keeps running.
        if (ended || (voice.stopping && target == 0.0f)) Finish(voice);
    }

    for (int g = topGroup_; g >= 0; --g) {
        Group& group = groups_[g];
        if (!group.configured) continue;
        group.Process(frames);
        float* into = group.parent == kOutput ? output_.get() : groups_[group.parent].buffer;
        for (int i = 0; i < samples; ++i) into[i] += group.buffer[i];
    }

    // Instant attack, so no frame goes over the ceiling; a slow release, so the gain does not pump.
    for (int f = 0; f < frames; ++f) {
        const float left = output_[2 * f], right = output_[2 * f + 1];
        const float peak = std::max(std::abs(left), std::abs(right));
        float gain = limiterGain_ + (1.0f - limiterGain_) * kLimiterRelease;
        // Both sides share one gain, which keeps the stereo balance. A peak of 2.0 gives 0.483;
        // after 2400 quiet frames about 37 percent of that reduction is left, a gain near 0.81.
        if (peak * gain > kOutputCeiling) gain = kOutputCeiling / peak;
        limiterGain_ = gain;
        out[2 * f] = left * gain;
        out[2 * f + 1] = right * gain;
    }
}

void MixerCore::SkipBlock(int frames) {
    for (int v = 0; v < kMaxVoices; ++v) {
        Voice& voice = voices_[v];
        if (!voice.active) continue;
        // As RenderBlock moves it: a frame at or past the end ends a one-off, a loop wraps there.
        const std::uint64_t end = std::uint64_t(voice.frames) << 32;
        // Where the block's last frame is read, not where the next block starts; comparing the
        // latter would end a clip one block early when it fits exactly.
        const std::uint64_t lastStart = voice.position + std::uint64_t(frames - 1) * voice.step;
        const bool ended = !voice.loop && lastStart >= end;
        // A 100-frame loop at pitch 1 skipping 256 frames from 0 reads its last frame at 255,
        // wraps to 55 and moves on to 56.
        voice.position = voice.loop ? lastStart % end + voice.step : lastStart + voice.step;
        voice.gain = voice.Target();
        if (ended || (voice.stopping && voice.gain == 0.0f)) Finish(voice);
    }
    for (int g = 0; g <= topGroup_; ++g) {
        Group& group = groups_[g];
        if (!group.configured) continue;
        if (group.lowpass) group.Lowpass(frames, false);
        group.gain = group.gainTarget;
    }
    // Silence lets the limiter go.
    limiterGain_ = 1.0f - (1.0f - limiterGain_) * std::pow(1.0f - kLimiterRelease, float(frames));
}

// Pops the same queue and moves the same state as Render, so the two must not run at the same
// time.
void MixerCore::Skip(int frames) {
    Command command;
    while (commands_.Pop(command)) Apply(command);
    while (frames > 0) {
        const int block = std::min(frames, kBlockFrames);
        SkipBlock(block);
        frames -= block;
        rendered_ += std::uint64_t(block);
    }
}

void MixerCore::Render(float* out, int frames) {
    const AudioRenderScope scope;
    Command command;
    while (commands_.Pop(command)) Apply(command);
    while (frames > 0) {
        // 600 frames become blocks of 256, 256 and 88. Gain ramps span a block whatever its
        // length, so a short one makes them steeper.
        const int block = std::min(frames, kBlockFrames);
        RenderBlock(out, block);
        out += block * kChannels;
        frames -= block;
        rendered_ += std::uint64_t(block);
    }
}

} // namespace engine
