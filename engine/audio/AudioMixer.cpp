/*
 * Keeps two sets of levels for a mixer: the authored ones in its group list, and the present ones
 * that code changes through exposed parameters. Validate checks the lists and starts the present
 * levels afresh; reads and writes then go through Sync, which fills them if the number of groups
 * has changed. A write is stored here first and then announced to the audio system, if one runs,
 * which reads the new level back and passes it to the mixing core.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerCore.h"
#include "engine/scene/Resources.h"

namespace engine {

void AudioMixerGroupSettings::Bind(RecordBuilder<AudioMixerGroupSettings>& record) {
    record.Field("name", &AudioMixerGroupSettings::name)
        .Field("parent", &AudioMixerGroupSettings::parent)
        .Field("volume", &AudioMixerGroupSettings::volume)
        .Field("lowpass", &AudioMixerGroupSettings::lowpass)
        .Field("cutoff", &AudioMixerGroupSettings::cutoff);
}

void ExposedMixerParameter::Bind(RecordBuilder<ExposedMixerParameter>& record) {
    // The enum's names have to be known before the target field can be read or written by name, so
    // registration happens here and not at some start-up call.
    RegisterMixerParameterTargets();
    record.Field("name", &ExposedMixerParameter::name)
        .Field("group", &ExposedMixerParameter::group)
        .Field("target", &ExposedMixerParameter::target);
}

void AudioMixerGroup::Bind(RecordBuilder<AudioMixerGroup>& record) {
    record.Field("audioMixer", &AudioMixerGroup::audioMixer).Field("name", &AudioMixerGroup::name);
}

void RegisterMixerParameterTargets() {
    // The static's initialiser runs once, on the first call; the comma expression is there only to
    // give the registration a value to store.
    static const bool registered = (RegisterEnum<MixerParameterTarget>({{"Volume", MixerParameterTarget::Volume},
                                                                        {"LowpassCutoff", MixerParameterTarget::LowpassCutoff}}),
                                    true);
    (void)registered;
}

void AudioMixer::Bind(TypeBuilder<AudioMixer>& type) {
    type.Field("groups", &AudioMixer::groups)
        .Field("exposedParameters", &AudioMixer::exposedParameters)
        .AfterLoad(&AudioMixer::Validate);
}

// Throws at the first problem found. The present levels are rebuilt only at the very end, so a
// failed check leaves them as they were.
void AudioMixer::Validate() {
    const std::string* path = Resources::PathOf(*this);
    const std::string where = "audio mixer " + (path ? *path : GetName());
    if (groups.size() > std::size_t(mixer::kMaxGroups))
        throw std::invalid_argument(fmt::format("{} has {} groups; at most {} fit", where, groups.size(), mixer::kMaxGroups));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const AudioMixerGroupSettings& group = groups[g];
        if (group.name.empty()) throw std::invalid_argument(fmt::format("{}: group {} has no name", where, g));
        for (std::size_t other = 0; other < g; ++other)
            if (groups[other].name == group.name)
                throw std::invalid_argument(fmt::format("{}: two groups are named '{}'", where, group.name));
        if (!group.parent.empty()) {
            bool listed = false;
            // Only groups before g are searched, which also rules out a group that is its own
            // parent and any loop of parents. With Master at 0 and Music at 1, Music may play into
            // Master, but Master may not play into Music.
            for (std::size_t other = 0; other < g; ++other) listed |= groups[other].name == group.parent;
            if (!listed)
                throw std::invalid_argument(fmt::format("{}: group '{}' plays into '{}', which is not a group listed before it",
                                                        where, group.name, group.parent));
        }
        if (!std::isfinite(group.volume) || !std::isfinite(group.cutoff) || group.cutoff <= 0)
            throw std::invalid_argument(fmt::format("{}: group '{}' needs a finite volume and a positive cut-off", where,
                                                    group.name));
    }
    for (std::size_t p = 0; p < exposedParameters.size(); ++p) {
        const ExposedMixerParameter& parameter = exposedParameters[p];
        if (parameter.name.empty()) throw std::invalid_argument(fmt::format("{}: exposed parameter {} has no name", where, p));
        for (std::size_t other = 0; other < p; ++other)
            if (exposedParameters[other].name == parameter.name)
                throw std::invalid_argument(fmt::format("{}: two exposed parameters are named '{}'", where, parameter.name));
        // Parameters are checked after the groups, so the names looked up here are already known
        // to be unique and not empty.
        const int group = FindGroup(parameter.group);
        if (group < 0)
            throw std::invalid_argument(fmt::format("{}: exposed parameter '{}' names the group '{}', which it does not have",
                                                    where, parameter.name, parameter.group));
        // Without a low-pass on the group, setting its cut-off would have no filter to act on.
        if (parameter.target == MixerParameterTarget::LowpassCutoff && !groups[std::size_t(group)].lowpass)
            throw std::invalid_argument(fmt::format("{}: exposed parameter '{}' sets the cut-off of '{}', which has no low-pass",
                                                    where, parameter.name, parameter.group));
    }
    // Sync compares only sizes, so the old levels must be dropped first; otherwise edited volumes
    // or parents in a list of the same length would go unnoticed.
    volumes_.clear();
    Sync();
}

// The number of groups is the only sign of change it looks at. Changing a group's authored volume
// in place therefore has no effect on the present level until Validate runs again, and a changed
// number resets all levels to the authored ones, losing what SetFloat had set.
void AudioMixer::Sync() const {
    if (volumes_.size() == groups.size()) return;
    volumes_.clear();
    cutoffs_.clear();
    parents_.clear();
    for (const AudioMixerGroupSettings& group : groups) {
        volumes_.push_back(group.volume);
        cutoffs_.push_back(group.cutoff);
        // A group without a parent gets -1, because no group that passed Validate has an empty
        // name to match.
        parents_.push_back(FindGroup(group.parent));
    }
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (groups[g].name == name) return static_cast<int>(g);
    return -1;
}

float AudioMixer::GroupVolume(int group) const {
    Sync();
    // A group of -1, as FindGroup returns for an unknown name, becomes a huge index here, and at()
    // throws std::out_of_range.
    return volumes_.at(std::size_t(group));
}

float AudioMixer::GroupCutoff(int group) const {
    Sync();
    return cutoffs_.at(std::size_t(group));
}

int AudioMixer::GroupParent(int group) const {
    Sync();
    return parents_.at(std::size_t(group));
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    Sync();
    for (const ExposedMixerParameter& parameter : exposedParameters) {
        if (parameter.name != name) continue;
        // The group is looked up by name on each call, so reordering the group list does not leave
        // a parameter pointing at the wrong entry.
        const int group = FindGroup(parameter.group);
        if (group < 0) return false;
        value = parameter.target == MixerParameterTarget::Volume ? volumes_[std::size_t(group)] : cutoffs_[std::size_t(group)];
        return true;
    }
    return false;
}

// Changes the present level only; the authored value in the group list stays. True means the value
// was stored, even when no audio system runs to hear it.
bool AudioMixer::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) return false;
    Sync();
    for (const ExposedMixerParameter& parameter : exposedParameters) {
        if (parameter.name != name) continue;
        const int group = FindGroup(parameter.group);
        if (group < 0) return false;
        AudioSystem* system = AudioSystem::Find();
        if (parameter.target == MixerParameterTarget::Volume) {
            // Stored before the system is told, because GroupVolumeChanged takes the new value
            // from GroupVolume and not from an argument.
            volumes_[std::size_t(group)] = value;
            if (system) system->GroupVolumeChanged(*this, group);
        } else {
            cutoffs_[std::size_t(group)] = value;
            if (system) system->GroupCutoffChanged(*this, group);
        }
        return true;
    }
    return false;
}

} // namespace engine
