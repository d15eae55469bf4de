/*
 * Turns animation clips between JSON and curves ready for sampling. Reading goes from the document
 * through its tracks and events, checking members, property names, times and value widths on the
 * way. SetKeys then transposes each track's list of timed values into one curve per channel and
 * works out the tangents. The clip's length comes after the tracks and events, because it may be
 * derived from them and the events are checked against it. Writing goes back to keys and leaves
 * tangents out, since reading computes them again from the interpolation mode.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/anim/AnimFileReading.h"
#include "engine/core/FieldPath.h"
#include "engine/core/Transform.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/ValueCodec.h"

namespace engine {

// The caller provides the buffer: it needs room for one float per channel, as many as each key has
// values.
void AnimationTrack::Sample(float time, float* out) const {
    for (std::size_t c = 0; c < channels.size(); ++c) out[c] = channels[c].Evaluate(time);
}

namespace {

// Change per second of one channel from key a to key b, where a is the earlier. Values 2 at 0 s
// and 5 at 0.5 s give 6.
float Slope(const std::vector<std::pair<float, std::vector<float>>>& keys, std::size_t a, std::size_t b,
            std::size_t channel) {
    const float span = keys[b].first - keys[a].first;
    // Keys may share a time, and dividing by that zero span would give an infinity or a NaN.
    if (!(span > 0.0f)) return 0.0f;
    // Keys a hair apart make a slope past the float range; held at its edge, the curve stays finite.
    const float slope = (keys[b].second[channel] - keys[a].second[channel]) / span;
    return std::clamp(slope, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

} // namespace

// Rebuilds the track's curves from whole keys, replacing what it had. Every key must have as many
// values as the first, and times must not go down, though two may be equal. Both are checked
// before the channels are touched, so a refused list leaves the old curves in place. The track's
// interpolation must be set beforehand, because it decides the tangents stored here; changing it
// later does not recompute them. An empty list leaves no channels.
void AnimationClip::SetKeys(AnimationTrack& track, const std::vector<std::pair<float, std::vector<float>>>& keys) {
    const std::size_t width = keys.empty() ? 0 : keys.front().second.size();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].second.size() != width)
            throw std::invalid_argument(
                fmt::format("key {} has {} values where the first has {}", i, keys[i].second.size(), width));
        if (i > 0 && keys[i].first < keys[i - 1].first)
            throw std::invalid_argument(fmt::format("key {} comes before the key ahead of it", i));
    }
    track.channels.assign(width, AnimationCurve());
    // The empty case is split off because size() - 1 would wrap round to a huge index.
    const std::size_t last = keys.empty() ? 0 : keys.size() - 1;
    for (std::size_t c = 0; c < width; ++c) {
        std::vector<Keyframe>& out = track.channels[c].keys;
        out.resize(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Keyframe& key = out[i];
            key.time = keys[i].first;
            key.value = keys[i].second[c];
            if (track.interpolation == Interpolation::Linear) {
                // A Hermite segment whose tangents are its chord's slope is the straight line.
                key.inTangent = i > 0 ? Slope(keys, i - 1, i, c) : 0.0f;
                // Each side of a key gets its own slope, so the curve can bend sharply there. For
                // values 0, 4, 2 at 0, 1 and 2 s the middle key arrives with 4 and leaves with -2.
                // The outer sides of the first and last keys have no segment and get 0.
                key.outTangent = i < last ? Slope(keys, i, i + 1, c) : 0.0f;
            } else {
                // Both sides share the slope between the neighbouring keys, so the curve passes
                // through without a corner: values 0, 4, 2 at 0, 1 and 2 s give the middle key (2
                // - 0) / 2 = 1. The first and last keys are flat.
                const float tangent = i > 0 && i < last ? Slope(keys, i - 1, i + 1, c) : 0.0f;
                key.inTangent = key.outTangent = tangent;
            }
        }
    }
}

namespace {

using anim_files::At;
using anim_files::CheckMembers;
using anim_files::ReadAs;

// Like the other readers here, it counts on Fail not returning: the code after a failed check uses
// the value as if it had passed.
std::string ReadName(const Json& json, const ReadContext& context, const std::string& path) {
    const std::string text = ReadAs<std::string>(json, context, path);
    if (text.empty()) context.Fail(path, "expected a name, got an empty string");
    return text;
}

float ReadKeyNumber(const Json& json, const ReadContext& context, const std::string& path) {
    const float value = ReadAs<float>(json, context, path);
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused too.
    if (!(std::fabs(value) <= AnimationClip::kMaxKeyValue))
        context.Fail(path, fmt::format("a key's value is within -{0:g} to {0:g}, not {1:g}", AnimationClip::kMaxKeyValue,
                                       value));
    return value;
}

std::vector<float> ReadKeyValue(const Json& json, const ReadContext& context, const std::string& path) {
    if (json.is_number()) return {ReadKeyNumber(json, context, path)};
    // An array of one is refused: a single value has just one spelling, the bare number, which is
    // also how Write puts it.
    if (!json.is_array() || json.size() < 2 || json.size() > 4)
        context.Fail(path, fmt::format("expected a number or an array of 2 to 4 numbers, got {}", DescribeJson(json)));
    std::vector<float> values;
    for (std::size_t i = 0; i < json.size(); ++i) values.push_back(ReadKeyNumber(json[i], context, At(path, i)));
    return values;
}

// A clip names its values by type and field so that a typo shows when it loads, not when it plays.
void CheckProperty(const AnimationTrack& track, const ReadContext& context, const std::string& path) {
    // A track without a component animates the object's transform.
    const TypeInfo* type = track.component.empty() ? &Transform::StaticType() : TypeRegistry::Find(track.component);
    if (!type || !type->IsA(Component::StaticType()))
        context.Fail(At(path, "component"), fmt::format("'{}' is not a registered component type", track.component));
    std::vector<FieldPathToken> tokens;
    try {
        // The parser reports a malformed path by throwing; it is caught here so that the message
        // names the file and the place in it. Only the first name of the path is looked up below,
        // not the parts after it.
        tokens = ParseFieldPath(track.property);
    } catch (const std::invalid_argument& error) {
        context.Fail(At(path, "property"), fmt::format("'{}': {}", track.property, error.what()));
    }
    // A transform of a derived kind (a UI element's rectangle) brings properties of its own.
    bool known = type->FindField(tokens.front().name) != nullptr;
    // The object's actual transform is not known at load, so a field of any registered transform
    // type will do. Those types must therefore be registered before clips are read.
    if (track.component.empty())
        for (const TypeInfo* kind : TypeRegistry::All())
            known = known || (kind->IsA(Transform::StaticType()) && kind->FindField(tokens.front().name));
    if (!known) {
        std::string names;
        for (const FieldInfo* field : type->Fields())
            names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", field->name);
        context.Fail(At(path, "property"),
                     fmt::format("{} has no property '{}'; it has {}", type->Name(), tokens.front().name, names));
    }
}

AnimationTrack ReadTrack(const Json& json, const ReadContext& context, const std::string& path) {
    CheckMembers(json, {"object", "component", "property", "interpolation", "keys"}, context, path, "a track");
    AnimationTrack track;
    if (json.contains("object")) track.object = ReadAs<std::string>(json["object"], context, At(path, "object"));
    if (json.contains("component")) track.component = ReadName(json["component"], context, At(path, "component"));
    if (!json.contains("property")) context.Fail(path, "a track names the \"property\" it animates");
    track.property = ReadName(json["property"], context, At(path, "property"));
    CheckProperty(track, context, path);
    // Leaving the member out and writing "linear" come to the same: neither touches the track's
    // initial mode.
    if (json.contains("interpolation")) {
        const std::string mode = ReadAs<std::string>(json["interpolation"], context, At(path, "interpolation"));
        if (mode == "smooth")
            track.interpolation = Interpolation::Smooth;
        else if (mode != "linear")
            context.Fail(At(path, "interpolation"), fmt::format("expected \"linear\" or \"smooth\", got \"{}\"", mode));
    }
    // Missing keys become a null value, which fails the array check below with the same message as
    // a wrong type.
    const Json& keys = json.contains("keys") ? json["keys"] : Json();
    if (!keys.is_array() || keys.empty())
        context.Fail(At(path, "keys"), "expected an array of [time, value] keys, at least one");
    std::vector<std::pair<float, std::vector<float>>> values;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string at = At(At(path, "keys"), i);
        const Json& key = keys[i];
        if (!key.is_array() || key.size() != 2)
            context.Fail(at, fmt::format("expected [time, value], got {}", DescribeJson(key)));
        const float time = ReadAs<float>(key[0], context, At(at, 0));
        if (time < 0) context.Fail(At(at, 0), "a key's time is 0 or more");
        // This and the width check below repeat what SetKeys enforces, so that a bad file fails
        // with the place of the offending key and not with a bare exception.
        if (!values.empty() && time < values.back().first)
            context.Fail(At(at, 0),
                         fmt::format("keys are in ascending time; {} comes after {}", time, values.back().first));
        values.emplace_back(time, ReadKeyValue(key[1], context, At(at, 1)));
        if (values.back().second.size() != values.front().second.size())
            context.Fail(At(at, 1), fmt::format("expected {} values like the first key, got {}",
                                                values.front().second.size(), values.back().second.size()));
    }
    // Comes last because the tangents depend on the interpolation read above.
    AnimationClip::SetKeys(track, values);
    return track;
}

// The time is checked only against 0 here; the clip's end is not known until all tracks and events
// are read, so Read checks that.
AnimationEvent ReadEvent(const Json& json, const ReadContext& context, const std::string& path) {
    CheckMembers(json, {"time", "call", "argument"}, context, path, "an event");
    AnimationEvent event;
    if (!json.contains("time")) context.Fail(path, "an event has a \"time\"");
    event.time = ReadAs<float>(json["time"], context, At(path, "time"));
    if (event.time < 0) context.Fail(At(path, "time"), "an event's time is 0 or more");
    if (!json.contains("call")) context.Fail(path, "an event names the operation it \"call\"s");
    event.method = ReadName(json["call"], context, At(path, "call"));
    if (json.contains("argument")) {
        // Kept apart from the value so that an argument of 0 differs from none, and Write can
        // leave an absent one out.
        event.hasArgument = true;
        event.argument = ReadAs<float>(json["argument"], context, At(path, "argument"));
    }
    return event;
}

} // namespace

// Fills the clip in place, dropping its former tracks and events first. If a check fails midway,
// the clip may hold only part of the document.
void AnimationClip::Read(const Json& document, AnimationClip& clip, const std::string& file, const std::string& path) {
    ReadContext context;
    context.file = file;
    CheckMembers(document, {"length", "loop", "tracks", "events"}, context, path, "a clip");
    clip.tracks.clear();
    clip.events.clear();
    if (document.contains("tracks")) {
        const Json& tracks = document["tracks"];
        if (!tracks.is_array()) context.Fail(At(path, "tracks"), "expected an array of tracks");
        for (std::size_t i = 0; i < tracks.size(); ++i)
            clip.tracks.push_back(ReadTrack(tracks[i], context, At(At(path, "tracks"), i)));
    }
    if (document.contains("events")) {
        const Json& events = document["events"];
        if (!events.is_array()) context.Fail(At(path, "events"), "expected an array of events");
        for (std::size_t i = 0; i < events.size(); ++i)
            clip.events.push_back(ReadEvent(events[i], context, At(At(path, "events"), i)));
        // Stable, so events at the same time keep their order in the file.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    // Without a length the clip lasts until its last key or event.
    float end = 0;
    // ReadTrack refuses an empty key list and every key has at least one value, so front() and
    // back() exist. Channels share their key times and these ascend, so the first channel's last
    // key is the track's end.
    for (const AnimationTrack& track : clip.tracks) end = std::max(end, track.channels.front().keys.back().time);
    for (const AnimationEvent& event : clip.events) end = std::max(end, event.time);
    // Keys up to 1.5 s and an event at 2 s give a length of 2. A given length wins even when
    // shorter: keys may then lie beyond it, but an event may not.
    clip.length = document.contains("length") ? ReadAs<float>(document["length"], context, At(path, "length")) : end;
    const std::string lengthAt = document.contains("length") ? At(path, "length") : path;
    // Also catches NaN. Split from the range check below so that a clip whose keys all stand at
    // time 0 gets a hint on what to add.
    if (!(clip.length > 0))
        context.Fail(lengthAt, "a clip lasts more than 0 seconds; give a \"length\" or keys after time 0");
    if (clip.length < kMinLength || clip.length > kMaxLength)
        context.Fail(lengthAt, fmt::format("a clip lasts from {:g} to {:g} seconds, not {:g}", kMinLength, kMaxLength,
                                           clip.length));
    for (std::size_t i = 0; i < clip.events.size(); ++i)
        if (clip.events[i].time > clip.length)
            context.Fail(At(path, "events"), fmt::format("the event '{}' at {} s comes after the clip's end at {} s",
                                                         clip.events[i].method, clip.events[i].time, clip.length));
    clip.loop = document.contains("loop") && ReadAs<bool>(document["loop"], context, At(path, "loop"));
}

// Members at their defaults are left out, and reading restores them. The length is always written,
// even where it could be derived. Tangents are not, so ones set by other means than SetKeys are
// lost.
Json AnimationClip::Write() const {
    Json out = Json::object();
    out["length"] = FloatJson(length);
    if (loop) out["loop"] = true;
    if (!tracks.empty()) {
        Json list = Json::array();
        for (const AnimationTrack& track : tracks) {
            Json entry = Json::object();
            if (!track.object.empty()) entry["object"] = track.object;
            if (!track.component.empty()) entry["component"] = track.component;
            entry["property"] = track.property;
            if (track.interpolation == Interpolation::Smooth) entry["interpolation"] = "smooth";
            Json keys = Json::array();
            // Takes the first channel's count and times for all, so the channels must have
            // matching keys, as SetKeys builds them.
            const std::size_t count = track.channels.empty() ? 0 : track.channels.front().keys.size();
            for (std::size_t i = 0; i < count; ++i) {
                Json value;
                if (track.channels.size() == 1) {
                    value = FloatJson(track.channels[0].keys[i].value);
                } else {
                    value = Json::array();
                    for (const AnimationCurve& channel : track.channels)
                        value.push_back(FloatJson(channel.keys[i].value));
                }
                keys.push_back(Json::array({FloatJson(track.channels.front().keys[i].time), std::move(value)}));
            }
            entry["keys"] = std::move(keys);
            list.push_back(std::move(entry));
        }
        out["tracks"] = std::move(list);
    }
    if (!events.empty()) {
        Json list = Json::array();
        for (const AnimationEvent& event : events) {
            Json entry{{"time", FloatJson(event.time)}, {"call", event.method}};
            if (event.hasArgument) entry["argument"] = FloatJson(event.argument);
            list.push_back(std::move(entry));
        }
        out["events"] = std::move(list);
    }
    return out;
}

} // namespace engine
