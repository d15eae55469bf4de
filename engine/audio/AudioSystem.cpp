/*
 * Keeps a record for each mixer voice and turns calls into commands for the mixer core. Play picks
 * a slot, fills its record and sends the start; the core reports back through the finished
 * generation of the slot, which Live reads to free the record. Mixer groups get their place in the
 * core when a sound first plays into them. While no external output pulls the sound, an
 * end-of-frame hook moves the core forward instead.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/runtime/Clock.h"

namespace engine {

using mixer::Command;

AudioSystem::AudioSystem(App& app) : app_(app), records_(mixer::kMaxVoices) {
    // Last in the frame, so sounds started during the frame are heard from its end on.
    hook_ = app.AddHook(FramePhase::EndOfFrame, [this] { PullSilently(); }, 1000);
}

AudioSystem::~AudioSystem() {
    // The hook's lambda captures this, so it must not outlive the system.
    hook_.Disconnect();
}

AudioSystem& AudioSystem::Current() { return App::Current().Subsystem<AudioSystem>(); }

AudioSystem* AudioSystem::Find() { return App::FindRunning<AudioSystem>(); }

void AudioSystem::RenderCallback(void* system, float* out, int frames) {
    static_cast<AudioSystem*>(system)->Render(out, frames);
}

void AudioSystem::PullSilently() {
    if (external_) {
        // Drops the leftover fraction, so a later return to silent pulling starts from nothing
        // owed.
        owedFrames_ = 0;
        return;
    }
    // Unscaled time keeps sounds at their own pace when game time is slowed or paused. A frame of
    // 0.5 s owes 24000 sample frames at 48 kHz, skipped in pieces of at most kBlockFrames; a
    // remainder below one carries over to the next call.
    owedFrames_ += double(app_.GetClock().UnscaledDeltaTime()) * mixer::kSampleRate;
    while (owedFrames_ >= 1.0) {
        const int frames = static_cast<int>(std::min<double>(owedFrames_, mixer::kBlockFrames));
        core_.Skip(frames);
        owedFrames_ -= frames;
    }
}

void AudioSystem::Send(const Command& command) {
    if (core_.Send(command)) return;
    ++dropped_;
    if (!warnedFull_) {
        warnedFull_ = true;
        Log::Warning("Audio: the mixer is not taking commands (is the output still pulling?); sound changes are lost");
    }
}

// Tells whether the slot's current sound is unfinished, and as a side effect lets go of the clip
// once the core reports that generation as finished. A report about an earlier generation does not
// match, so a slot just reused counts as live at once.
bool AudioSystem::Live(int slot) {
    Record& record = records_[std::size_t(slot)];
    if (!record.clip) return false;
    if (core_.FinishedGeneration(slot) != record.generation) return true;
    record.clip.reset();
    return false;
}

AudioSystem::Voice AudioSystem::Play(const std::shared_ptr<const ClipSamples>& clip, const PlayOptions& options) {
    if (!clip || clip->frames == 0) return {};
    int slot = -1;
    for (int s = 0; s < mixer::kMaxVoices && slot < 0; ++s)
        if (!Live(s)) slot = s;
    if (slot < 0) {
        // Every voice busy: the oldest one-off makes room, and a loop only when all are loops.
        for (int s = 0; s < mixer::kMaxVoices; ++s) {
            const Record& record = records_[std::size_t(s)];
            if (slot < 0) {
                slot = s;
                continue;
            }
            const Record& best = records_[std::size_t(slot)];
            // A one-off beats a loop whatever their ages, and among equals the lower start number
            // wins. With a loop started 3rd and one-offs started 7th and 5th, the choice moves
            // from the loop to the 7th, then to the 5th.
            if ((best.loop && !record.loop) || (best.loop == record.loop && record.started < best.started)) slot = s;
        }
    }
    Record& record = records_[std::size_t(slot)];
    record.clip = clip;
    // A fresh number for each play makes old handles to the slot stop matching. If slot 3 goes
    // from generation 7 to 8, a Stop for generation 7 does nothing.
    record.generation = ++lastGeneration_;
    if (record.generation == 0) record.generation = ++lastGeneration_;  // 0 means "never finished"
    record.source = options.source;
    record.started = ++plays_;
    record.loop = options.loop;

    Command command;
    command.kind = Command::Kind::StartVoice;
    command.index = static_cast<std::uint16_t>(slot);
    command.generation = record.generation;
    command.source = options.source;
    // The command carries a bare pointer; the owning reference is the one in the record.
    command.samples = clip->samples.data();
    command.frames = clip->frames;
    command.channels = static_cast<std::uint8_t>(clip->channels);
    command.loop = options.loop;
    command.a = options.volume;
    command.b = options.scale;
    command.c = options.pitch;
    // Placing a mixer for the first time sends its group commands from inside this call, so it has
    // to come before the start command that names the group.
    command.group = GroupSlot(options.output);
    Send(command);
    return {slot, record.generation};
}

// Ignores a handle whose slot has since been given to another sound. The record stays as it is,
// because the core may still be reading the samples; IsPlaying therefore remains true until the
// core reports the end.
void AudioSystem::Stop(Voice voice) {
    if (voice.slot < 0 || voice.slot >= mixer::kMaxVoices || records_[std::size_t(voice.slot)].generation != voice.generation)
        return;
    Command command;
    command.kind = Command::Kind::StopVoice;
    command.index = static_cast<std::uint16_t>(voice.slot);
    command.generation = voice.generation;
    Send(command);
}

bool AudioSystem::IsPlaying(Voice voice) {
    if (voice.slot < 0 || voice.slot >= mixer::kMaxVoices) return false;
    // Both tests are needed: the slot may be live with a newer sound than the one this handle
    // names.
    return Live(voice.slot) && records_[std::size_t(voice.slot)].generation == voice.generation;
}

void AudioSystem::StopSource(std::uint32_t source) {
    Command command;
    command.kind = Command::Kind::StopSource;
    command.source = source;
    Send(command);
}

// The meaning of a, b and c depends on the command kind: b is the pitch here but the scale in a
// start command. The scale given at Play is not sent again.
void AudioSystem::SetSource(std::uint32_t source, float volume, float pitch) {
    Command command;
    command.kind = Command::Kind::SetSource;
    command.source = source;
    command.a = volume;
    command.b = pitch;
    Send(command);
}

bool AudioSystem::IsSourcePlaying(std::uint32_t source) {
    for (int slot = 0; slot < mixer::kMaxVoices; ++slot)
        if (Live(slot) && records_[std::size_t(slot)].source == source) return true;
    return false;
}

int AudioSystem::PlayingVoices() {
    int count = 0;
    for (int slot = 0; slot < mixer::kMaxVoices; ++slot) count += Live(slot);
    return count;
}

// The pointer leads into mounts_, so it must not be kept across a call that may add a mount.
const AudioSystem::Mount* AudioSystem::Mounted(const AudioMixer& mixer) const {
    for (const Mount& mount : mounts_)
        if (mount.mixer == mixer.Id()) return &mount;
    return nullptr;
}

// Returns the core's index for a group, or the output when there is no mixer, no such group or no
// room left.
std::uint16_t AudioSystem::GroupSlot(const AudioMixerGroup& group) {
    AudioMixer* mixer = group.audioMixer.Get();
    if (!mixer) return mixer::kOutput;
    const int index = mixer->FindGroup(group.name);
    if (index < 0) {
        Log::Warning(fmt::format("Audio: mixer '{}' has no group '{}'; the sound plays into the output", mixer->GetName(),
                                 group.name));
        return mixer::kOutput;
    }
    const Mount* mount = Mounted(*mixer);
    if (!mount) {
        const int count = static_cast<int>(mixer->groups.size());
        if (groupsUsed_ + count > mixer::kMaxGroups) {
            if (!warnedGroups_)
                Log::Warning(fmt::format("Audio: no room for the {} groups of mixer '{}'; its sounds play into the output",
                                         count, mixer->GetName()));
            warnedGroups_ = true;
            return mixer::kOutput;
        }
        // Each mixer takes a consecutive run of core groups. With 3 in use, a mixer of 2 groups
        // gets 3 and 4, its group 0 as a parent is sent as 3, and the next mixer starts at 5.
        mounts_.push_back({mixer->Id(), groupsUsed_, count});
        mount = &mounts_.back();
        groupsUsed_ += count;
        for (int g = 0; g < count; ++g) {
            Command command;
            command.kind = Command::Kind::ConfigureGroup;
            command.index = static_cast<std::uint16_t>(mount->first + g);
            const int parent = mixer->GroupParent(g);
            command.group = parent < 0 ? mixer::kOutput : static_cast<std::uint16_t>(mount->first + parent);
            command.lowpass = mixer->groups[std::size_t(g)].lowpass;
            command.a = mixer->GroupVolume(g);
            command.b = mixer->GroupCutoff(g);
            Send(command);
        }
    }
    return static_cast<std::uint16_t>(mount->first + index);
}

void AudioSystem::GroupVolumeChanged(const AudioMixer& mixer, int group) {
    SendGroupLevel(mixer, group, Command::Kind::SetGroupVolume, mixer.GroupVolume(group));
}

void AudioSystem::GroupCutoffChanged(const AudioMixer& mixer, int group) {
    SendGroupLevel(mixer, group, Command::Kind::SetGroupCutoff, mixer.GroupCutoff(group));
}

void AudioSystem::SendGroupLevel(const AudioMixer& mixer, int group, Command::Kind kind, float value) {
    // A mixer no sound has played into yet takes its present levels when it is placed.
    const Mount* mount = Mounted(mixer);
    // The range check keeps a level from landing on a neighbour: with first 3 and count 2, group 2
    // would address index 5, which belongs to the next mixer placed.
    if (!mount || group < 0 || group >= mount->count) return;
    Command command;
    command.kind = kind;
    command.index = static_cast<std::uint16_t>(mount->first + group);
    command.a = value;
    Send(command);
}

} // namespace engine
