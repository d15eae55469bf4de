#pragma once
// AnimatorController: the state machine an Animator runs. Parameters (bool, int, float, trigger) with
// their defaults; layers, each with states, transitions and a default state. A state plays one clip,
// or blends clips by a float parameter (a one-dimensional blend); a transition leaves a state (or
// any state) when its conditions hold and, with an exit time, once the state has played that far,
// cross-fading over its duration. Controllers are authored as ".controller" files:
//
//     { "parameters": { "Run": "bool", "Idle": { "bool": true }, "Blend": "float", "End": "trigger" },
//       "default": "Idle",
//       "states": {
//         "Idle": { "clip": "anim/Idle.anim" },
//         "Run": { "clip": "anim/Run.anim", "speed": 1.2 },
//         "Lean": { "blend": "Blend", "clips": [[-2, "anim/LeanLeft.anim"], [2, "anim/LeanRight.anim"]] },
//         "Wave": { "clip": { "length": 0.5, "tracks": [ ... ] } } },
//       "transitions": [
//         { "from": "Idle", "to": "Run", "when": ["Run"], "duration": 0.2 },
//         { "from": "Run", "to": "Idle", "when": ["!Run", "Blend < 0.5"] },
//         { "to": "Wave", "when": ["End"] },
//         { "from": "Wave", "to": "Idle", "exitTime": 1 } ] }
//
// A clip is a path to an ".anim" file or written in place. A condition is "Name" (a bool is true or a
// trigger is set), "!Name" (a bool is false), or "Name > 1", "<", "==", "!=" against a number. A
// transition without "from" leaves any state except its own target ("toSelf": true allows that).
// "exitTime" is a normalised time of the state it leaves (1: the end of its first play; below 1 on a
// looping state: that point of every loop); "duration" is seconds of cross-fade, "offset" the
// normalised time the target starts at. Several layers go under "layers": [{ "name", "weight",
// "default", "states", "transitions" }]; a later layer's pose overrides the ones below by its weight.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/scene/Json.h"

namespace engine {

enum class ParameterType { Bool, Int, Float, Trigger };
// "bool", "int", "float" or "trigger", as files write the type.
const char* ParameterTypeName(ParameterType type);

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float number = 0;  // the default: a float, an int, or 1 for true
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = 0;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  // a state of the layer; -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;  // seconds
    float offset = 0;    // normalised start time in the target
    bool toSelf = false;
};

// A clip of a state, and for a blend the parameter value at which it has all the weight.
struct AnimatorMotion {
    Ref<AnimationClip> clip;
    float threshold = 0;
    // Position of the clip's first track in a controller-wide numbering, so animators bind tracks in one table.
    int firstTrack = 0;
};

struct AnimatorState {
    std::string name;
    std::vector<AnimatorMotion> motions;  // one clip, or a blend's clips in ascending threshold
    int blendParameter = -1;              // the float parameter a blend follows; -1: one clip
    // Its clips' pace; a file gives 0 to kMaxSpeed.
    static constexpr float kMaxSpeed = 100.0f;
    float speed = 1;
    std::vector<int> transitions;  // indices into the layer's transitions that leave this state, in order
};

struct AnimatorLayer {
    std::string name = "Base";
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyState;  // transitions without "from", in order

    // The state of that name, or -1.
    int FindState(std::string_view name) const;
};

class AnimatorController final : public Asset {
    ENGINE_OBJECT(AnimatorController, Asset, "Engine.AnimatorController")

public:
    AnimatorController();
    ~AnimatorController() override;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // The parameter of that name, or -1.
    int FindParameter(std::string_view name) const;
    // Tracks across every state's clips, counting each motion's tracks from its firstTrack.
    int TrackCount() const { return trackCount_; }
    // Numbers the motions' tracks afresh; call after building a controller in code.
    void Renumber();
    // A clip the controller owns, made in place (by a file or by code).
    AnimationClip& OwnClip();

    // Reads a controller document; throws LoadError naming `file` and the place in it.
    void Read(const Json& document, const std::string& file);
    // The document Read takes back to the same controller; clips from files by path, others in place.
    Json Write() const;

private:
    std::vector<std::unique_ptr<AnimationClip>> ownClips_;
    int trackCount_ = 0;
};

} // namespace engine
