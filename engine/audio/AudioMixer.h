#pragma once
// AudioMixer: an authored tree of mixer groups, each with a volume in decibels and an optional
// low-pass filter, and the parameters it exposes by name for code to read and write.
//
//     { "type": "Engine.AudioMixer", "fields": {
//         "groups": [ { "name": "Master" },
//                     { "name": "Music", "parent": "Master", "lowpass": true, "cutoff": 5000 } ],
//         "exposedParameters": [ { "name": "MusicVolume", "group": "Music", "target": "Volume" },
//                                { "name": "MusicLowpass", "group": "Music", "target": "LowpassCutoff" } ] } }
//
// A group's parent is listed before it; a group without a parent plays into the output. Volumes at
// or below -80 dB are silence. Sources play into a group named by an AudioMixerGroup record. Main
// thread only; the sound follows a change within a few milliseconds, gliding so that it never clicks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/scene/DataAsset.h"

namespace engine {

struct AudioMixerGroupSettings {
    std::string name;
    // The group it plays into; empty: the output.
    std::string parent;
    // Decibels.
    float volume = 0.0f;
    bool lowpass = false;
    // The low-pass filter's cut-off in hertz.
    float cutoff = 5000.0f;

    static void Bind(RecordBuilder<AudioMixerGroupSettings>& record);
};

enum class MixerParameterTarget : std::int32_t { Volume = 0, LowpassCutoff = 1 };

struct ExposedMixerParameter {
    std::string name;
    std::string group;
    MixerParameterTarget target = MixerParameterTarget::Volume;

    static void Bind(RecordBuilder<ExposedMixerParameter>& record);
};

class AudioMixer : public DataAsset {
    ENGINE_OBJECT(AudioMixer, DataAsset, "Engine.AudioMixer")

public:
    static void Bind(TypeBuilder<AudioMixer>& type);

    std::vector<AudioMixerGroupSettings> groups;
    std::vector<ExposedMixerParameter> exposedParameters;

    // Checks the groups and parameters (names unique and known, parents listed first, at most
    // mixer::kMaxGroups groups, levels finite); throws std::invalid_argument naming the problem.
    // Loading runs it; a mixer built in code runs it once its lists are filled.
    void Validate();

    // The exposed parameter's current value. False, leaving `value` alone, for a name the mixer
    // does not expose.
    bool GetFloat(std::string_view name, float& value) const;
    // Sets an exposed parameter: decibels for a volume, hertz for a cut-off. False for a name the
    // mixer does not expose or a value that is not a number.
    bool SetFloat(std::string_view name, float value);

    // The index of the group of this name, or -1.
    int FindGroup(std::string_view name) const;
    // The group's present volume (decibels) and cut-off (hertz).
    float GroupVolume(int group) const;
    float GroupCutoff(int group) const;
    // The index of the group's parent, or -1 for a group that plays into the output.
    int GroupParent(int group) const;

private:
    // Present levels by group, taken from the authored ones when the lists change.
    void Sync() const;

    mutable std::vector<float> volumes_;
    mutable std::vector<float> cutoffs_;
    mutable std::vector<int> parents_;
};

// Where a source plays: a group of a mixer, by name. Unset (no mixer) plays into the output.
struct AudioMixerGroup {
    Ref<AudioMixer> audioMixer;
    std::string name;

    static void Bind(RecordBuilder<AudioMixerGroup>& record);
};

// Makes the target names known to authored files; idempotent.
void RegisterMixerParameterTargets();

} // namespace engine
