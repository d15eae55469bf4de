#pragma once
// AnimationClip: keyframed values over time for an animated object and the objects below it, and
// events that call operations by name at set times. Clips are authored as ".anim" files:
//
//     { "length": 1, "loop": true,
//       "tracks": [
//         { "object": "Model", "property": "position", "interpolation": "smooth",
//           "keys": [[0, [0, 0, 0]], [0.5, [0, 0.3, 0]], [1, [0, 0, 0]]] },
//         { "object": "Model/Tray", "property": "rotation", "keys": [[0, [0, 0, -12]], [1, [0, 0, 12]]] },
//         { "component": "Engine.CanvasGroup", "property": "alpha", "keys": [[0, 0], [0.25, 1]] } ],
//       "events": [{ "time": 0.5, "call": "FixAnim", "argument": 1 }] }
//
// A track names its value as template overrides do: "object", a '/'-separated path of child names
// below the animated object (left out: the object itself); "component", a registered type (left out:
// the transform, with its local "position", "rotation" and "scale"); "property", a number, vector,
// colour or rotation of it, or a part ("position.y"). Rotations are keyed as Euler angles in degrees
// and blend as rotations. Writes go through the property's setter. Keys are [time, value] in ascending
// time, a value being a number or an array of 2 to 4, each within a million either way; "smooth" runs a cubic through the keys (level at the first and
// last), "linear" (the default) straight lines. Before the first key and after the last a track holds their values. An
// event calls its operation on every component of the animated object that has one, with the float "argument" when it
// is given. A clip lasts from a millisecond to an hour.

#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/AnimationCurve.h"
#include "engine/scene/Json.h"

namespace engine {

enum class Interpolation { Linear, Smooth };

struct AnimationTrack {
    std::string object;     // child path below the animated object; empty: the object itself
    std::string component;  // registered component type; empty: the transform
    std::string property;   // "position", "rotation", "scale", or the component's property
    Interpolation interpolation = Interpolation::Linear;
    std::vector<AnimationCurve> channels;  // one curve per value component, sharing key times

    int Channels() const { return static_cast<int>(channels.size()); }
    // The value at `time`, one float per channel into `out`.
    void Sample(float time, float* out) const;
};

struct AnimationEvent {
    float time = 0;
    std::string method;
    bool hasArgument = false;
    float argument = 0;
};

class AnimationClip final : public Asset {
    ENGINE_OBJECT(AnimationClip, Asset, "Engine.AnimationClip")

public:
    // What a clip file may say: a loop shorter than a millisecond would be stepped through thousands
    // of times a frame, and a key value past a million is no pose.
    static constexpr float kMinLength = 0.001f;
    static constexpr float kMaxLength = 3600.0f;
    static constexpr float kMaxKeyValue = 1e6f;

    float length = 1;  // seconds; from kMinLength to kMaxLength when read
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // in ascending time

    // Sets the keys of a track from [time, values] pairs, shaping tangents for its interpolation.
    // Every key must have as many values as the first; throws std::invalid_argument otherwise.
    static void SetKeys(AnimationTrack& track, const std::vector<std::pair<float, std::vector<float>>>& keys);

    // Reads a clip document into `clip`; throws LoadError naming `file` and the place in it.
    static void Read(const Json& document, AnimationClip& clip, const std::string& file, const std::string& path = {});
    // The document Read takes back to the same clip.
    Json Write() const;
};

// Lets Resources load ".anim" clips and ".controller" animator controllers. Safe to call more than once.
void RegisterAnimationFiles();

} // namespace engine
