/*
 * Plays the states of an animator controller on a scene object and blends their clips into one
 * pose per frame. The first use of a controller builds a runtime with its parameter values, the
 * states each layer is playing and one binding per animated value, shared by the tracks that
 * animate it. Each frame the system calls Advance, which steps the layers, blends their samples
 * over the rest values from the first layer up, writes the result and then calls the clips'
 * events. SetTrigger, CrossFade and the like change the runtime, and the pose follows at the next
 * Advance.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/FieldPath.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// A layer fading through more states than this at once drops the oldest, which has the least weight.
constexpr std::size_t kMaxFading = 4;
// A frame that steps over more loops of a clip than this calls each of its events this many times.
constexpr int kMaxLoopsPerFrame = 64;

// The two clips of a state that carry weight now; one clip has all of it outside a blend's range.
struct MotionWeights {
    // Indices into the state's motions. Here -1 means the state has no motion, and in b that one
    // clip has all the weight.
    int a = 0;
    float wa = 1;
    int b = -1;
    float wb = 0;
};

// One animated value: a transform member or a component field, with the value it had when bound.
struct Binding {
    // Rotations are keyed as Euler angles and blended as rotations; the rest as their numbers.
    enum class Kind : std::uint8_t { Rotation, Float, Double, Int, Vector2, Vector3, Vector4, Color };
    Kind kind = Kind::Float;
    int channels = 1;
    // Emptied when a setter throws, which ends the writes to this value until the runtime is built
    // again.
    std::optional<FieldBinding> target;
    // Read from the object when bound. Rotations use all four floats for the quaternion although
    // they have three channels.
    float rest[4] = {0, 0, 0, 0};
    float value[4] = {0, 0, 0, 0};  // the pose being blended
    float sum[4] = {0, 0, 0, 0};    // one layer's weighted samples
    float weight = 0;               // one layer's weight on this value
    // Set once a layer has contributed this frame; an untouched binding is not written.
    bool touched = false;
};

// A state in play on a layer. The same state may be in the list twice, for instance when it is
// faded back in before its earlier entry has faded out.
struct Playing {
    Playing(int state, double time) : state(state), time(time), previous(time) {}

    int state = 0;
    double time = 0;      // normalised: 1 per length of the state's clip
    double previous = 0;  // before the last step
    float weight = 1;
    float startWeight = 1;  // when the running fade began
    bool fresh = true;      // not stepped yet: its start time counts for events and exit times
    MotionWeights motions;  // the clips' shares in the last step
};

// While a fade runs, the last entry gains weight and those before it lose theirs in proportion, so
// together they keep a weight of 1.
struct LayerRun {
    std::vector<Playing> playing;  // oldest first; the last is the current state
    float weight = 1;
    float fadeElapsed = 0;
    float fadeDuration = 0;
    bool fading = false;
};

// What a binding animates, so tracks of different clips on the same value share it.
struct BindingKey {
    std::string object, component, property;
    friend bool operator==(const BindingKey&, const BindingKey&) = default;
};

// Holds a reference and an index, not a pointer to the event, because an earlier event's receiver
// may change or drop the clip before this one is called.
struct PendingEvent {
    Ref<AnimationClip> clip;
    std::size_t event;
};

} // namespace

// What playing one controller needs. It is valid for that controller alone: Prepared throws it
// away and builds another when the controller field changes.
struct Animator::Runtime {
    Ref<AnimatorController> source;
    std::vector<double> values;  // parameters: bools and triggers as 0 or 1
    std::vector<LayerRun> layers;
    std::vector<Binding> bindings;
    std::vector<BindingKey> keys;    // one per binding
    // The slot of a track is its motion's firstTrack plus its place in the clip: track 2 of a
    // motion whose firstTrack is 3 has slot 5.
    std::vector<int> trackBindings;  // by the controller's track number; -1: nothing to write
    std::vector<PendingEvent> events;
};

namespace {

// One looping clip is enough to make the whole state count as looping for exit times.
bool StateLoops(const AnimatorState& state) {
    for (const AnimatorMotion& motion : state.motions)
        if (const AnimationClip* clip = motion.clip.Get(); clip && clip->loop) return true;
    return false;
}

// Picks the two motions whose thresholds enclose the blend parameter and shares the weight
// linearly. With thresholds 0, 2 and 6 and a parameter of 3, the share is (3 - 2) / (6 - 2) =
// 0.25, so motion 1 gets 0.75 and motion 2 gets 0.25. The search relies on ascending thresholds.
MotionWeights Weigh(const AnimatorState& state, const std::vector<double>& values) {
    MotionWeights out;
    if (state.motions.empty()) return {-1, 0};
    if (state.blendParameter < 0 || state.motions.size() < 2) return out;
    const float at = static_cast<float>(values[state.blendParameter]);
    const std::size_t last = state.motions.size() - 1;
    // Written as a negation so that a parameter that is not a number also takes the first motion.
    if (!(at > state.motions.front().threshold)) return out;
    if (at >= state.motions[last].threshold) {
        out.a = static_cast<int>(last);
        return out;
    }
    // The parameter is below the last threshold here, so the walk stops in range. It steps past
    // equal thresholds, which leaves low <= at < next and a divisor above zero.
    std::size_t i = 0;
    while (state.motions[i + 1].threshold <= at) ++i;
    const float low = state.motions[i].threshold;
    const float share = (at - low) / (state.motions[i + 1].threshold - low);
    out.a = static_cast<int>(i);
    out.wa = 1 - share;
    out.b = static_cast<int>(i + 1);
    out.wb = share;
    return out;
}

// A missing motion or clip counts as zero seconds, which Step takes as a state whose time stands
// still.
float ClipLength(const AnimatorState& state, int motion) {
    const AnimationClip* clip = motion >= 0 ? state.motions[motion].clip.Get() : nullptr;
    return clip ? clip->length : 0.0f;
}

// Seconds of one normalised unit: the blend of its clips' lengths.
float StateLength(const AnimatorState& state, const MotionWeights& weights) {
    // Clips of 1 s and 2 s weighted 0.75 and 0.25 give 1.25 s, so the pace changes smoothly with
    // the blend parameter.
    float length = weights.wa * ClipLength(state, weights.a);
    if (weights.b >= 0) length += weights.wb * ClipLength(state, weights.b);
    return length;
}

// Turns normalised time into seconds within the clip. At 2.25 a looping clip of 2 s is at 0.5 s,
// while one that does not loop stays at its end, 2 s.
float ClipTime(const AnimationClip& clip, double normalized) {
    const double position = clip.loop ? normalized - std::floor(normalized) : std::min(normalized, 1.0);
    return static_cast<float>(position * clip.length);
}

// True when the entry's last step passed the normalised `point`; a fresh entry counts its start.
bool Passed(const Playing& entry, double point) {
    // The start of a step is left out because the step before already counted it, so a point that
    // falls on a frame boundary is passed once. A fresh entry has no step before, so an event at
    // time 0 needs the start included.
    return (entry.fresh ? point >= entry.previous : point > entry.previous) && point <= entry.time;
}

// The loops a step touched, as whole normalised offsets: `count` of them from `first`.
struct Loops {
    double first = 0;
    int count = 1;
};

// The loops of a looping clip that the entry's last step touched, at most kMaxLoopsPerFrame. They are
// counted in whole numbers: past 2^53 adding 1 to a time no longer changes it, and a walk that
// stepped the time itself would never end.
Loops LoopsStepped(const Playing& entry) {
    // A step from 0.9 to 2.1 touches loops 0, 1 and 2: first is 0, the span is 2 and the count 3.
    // A time still below zero gives a negative span and no loops.
    Loops loops{std::max(0.0, std::floor(entry.previous)), 0};
    const double span = std::floor(entry.time) - loops.first;  // not a number once the time is infinite
    // The comparison is false for a span that is not a number, which leaves the count at 0. The
    // limit is tested before the cast, since a huge double does not fit an int.
    if (span >= 0) loops.count = span < kMaxLoopsPerFrame ? static_cast<int>(span) + 1 : kMaxLoopsPerFrame;
    return loops;
}

// An exit time of 1 or more, or a state that does not loop, compares the total time, so it stays
// reached from then on. Below 1 in a looping state it is reached only in the step that passes it,
// once per loop: with 0.75, a step from 1.7 to 1.8 passes 1.75 and the next one, to 1.9, does not.
bool ExitReached(const AnimatorState& state, const Playing& current, float exitTime) {
    if (exitTime >= 1 || !StateLoops(state)) return current.time >= exitTime;
    const Loops loops = LoopsStepped(current);
    for (int k = 0; k < loops.count; ++k)
        if (Passed(current, loops.first + k + exitTime)) return true;
    return false;
}

Quaternion AsQuaternion(const float* v) { return {v[0], v[1], v[2], v[3]}; }

void Store(const Quaternion& q, float* v) {
    v[0] = q.x;
    v[1] = q.y;
    v[2] = q.z;
    v[3] = q.w;
}

} // namespace

Animator::Animator() = default;
// Defined here because destroying the runtime needs the full Runtime type, which this file
// defines.
Animator::~Animator() = default;

void Animator::Bind(TypeBuilder<Animator>& type) {
    type.Field("controller", &Animator::controller)
        .Field("unscaledTime", &Animator::unscaledTime)
        .Field("speed", &Animator::speed)
        .Method("Play", &Animator::PlayNamed)
        .Method("SetTrigger", &Animator::SetTriggerNamed)
        .Method("ResetTrigger", &Animator::ResetTriggerNamed);
}

// Without a running App the animator joins no system, and nothing here advances it unless Advance
// is called directly.
void Animator::OnEnable() {
    if (App* app = App::TryCurrent()) {
        system_ = &app->Subsystem<AnimatorSystem>();
        system_->Add(*this);
    }
}

// The system's destructor clears system_, so an animator that outlives it skips the call.
void Animator::OnDisable() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

// Logs once per key and animator, since most callers would otherwise repeat the message every
// frame. Rebind does not clear the keys.
void Animator::Warn(std::string_view key, std::string_view text) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.emplace_back(key);
    Log::Warning(fmt::format("Animator of '{}': {}", GetName(), text));
}

// Binding -------------------------------------------------------------------------------------

namespace {

// Binds what a track animates below `root`, by the same paths template overrides use; false, with the
// reason in `why`, when it cannot.
bool Resolve(const AnimationTrack& track, SceneObject& root, Binding& out, std::string& why) {
    // An empty component means the transform; a name that is not registered leaves a null type and
    // ends in the reason below.
    const TypeInfo* type = track.component.empty() ? &Transform::StaticType() : TypeRegistry::Find(track.component);
    if (!type) {
        why = fmt::format("no type is registered as '{}'", track.component);
        return false;
    }
    try {
        // The binding's constructor reports a bad path or property as std::invalid_argument, which
        // becomes the reason; other exceptions go on to the caller.
        out.target.emplace(root, track.object, *type, track.property);
    } catch (const std::invalid_argument& error) {
        why = error.what();
        return false;
    }
    const FieldBinding& target = *out.target;
    // The number of values listed also sets how many channels a track must have to use this
    // binding.
    auto rest = [&out](Binding::Kind kind, std::initializer_list<float> values) {
        out.kind = kind;
        out.channels = static_cast<int>(values.size());
        std::copy(values.begin(), values.end(), out.rest);
    };
    switch (target.Type().kind) {
    case ValueKind::Quaternion:
        // The three zeros set the channel count; the next line then replaces them with the four
        // quaternion numbers. The other order would wipe the rest rotation.
        rest(Binding::Kind::Rotation, {0, 0, 0});  // keyed as three Euler angles
        Store(target.Get<Quaternion>(), out.rest);
        return true;
    case ValueKind::Float: rest(Binding::Kind::Float, {target.Get<float>()}); return true;
    case ValueKind::Double: rest(Binding::Kind::Double, {static_cast<float>(target.Get<double>())}); return true;
    case ValueKind::Int: rest(Binding::Kind::Int, {static_cast<float>(target.Get<int>())}); return true;
    case ValueKind::Vector2: {
        const Vector2 v = target.Get<Vector2>();
        rest(Binding::Kind::Vector2, {v.x, v.y});
        return true;
    }
    case ValueKind::Vector3: {
        const Vector3 v = target.Get<Vector3>();
        rest(Binding::Kind::Vector3, {v.x, v.y, v.z});
        return true;
    }
    case ValueKind::Vector4: {
        const Vector4 v = target.Get<Vector4>();
        rest(Binding::Kind::Vector4, {v.x, v.y, v.z, v.w});
        return true;
    }
    case ValueKind::Color: {
        const Color c = target.Get<Color>();
        rest(Binding::Kind::Color, {c.r, c.g, c.b, c.a});
        return true;
    }
    default:
        why = fmt::format("it holds a {}, not a number, vector, colour or rotation", target.Type().name);
        return false;
    }
}

} // namespace

// Starts over: parameters, layer weights and states go back to the controller's own, and rest
// values are read again from the objects as they are at this moment.
void Animator::Rebind() {
    runtime_.reset();
    Prepared();
}

// Returns the runtime for the present controller, building it on first use or after the controller
// changed; null without one. The methods that use runtime_ call this first, directly or through
// Parameter or HasLayer. A pointer from an earlier call may dangle once the controller has
// changed.
Animator::Runtime* Animator::Prepared() const {
    if (runtime_ && runtime_->source == controller && runtime_->source.Get()) return runtime_.get();
    runtime_.reset();
    const AnimatorController* source = controller.Get();
    if (!source) return nullptr;
    auto run = std::make_unique<Runtime>();
    run->source = controller;
    // Values keep the order of the controller's parameters, because conditions and blends refer to
    // them by index. Triggers start unset whatever number they were authored with.
    for (const AnimatorParameter& parameter : source->parameters)
        run->values.push_back(parameter.type == ParameterType::Trigger ? 0.0 : parameter.number);
    // A layer with no states keeps an empty playing list, which is why later code tests for it
    // before taking the last entry.
    for (const AnimatorLayer& layer : source->layers) {
        LayerRun& lane = run->layers.emplace_back();
        lane.weight = layer.weight;
        if (!layer.states.empty()) lane.playing.emplace_back(layer.defaultState, 0.0);
    }
    run->trackBindings.assign(static_cast<std::size_t>(source->TrackCount()), -1);
    for (const AnimatorLayer& layer : source->layers)
        for (const AnimatorState& state : layer.states)
            for (const AnimatorMotion& motion : state.motions) {
                const AnimationClip* clip = motion.clip.Get();
                if (!clip) continue;
                for (std::size_t j = 0; j < clip->tracks.size(); ++j) {
                    const AnimationTrack& track = clip->tracks[j];
                    const std::size_t slot = static_cast<std::size_t>(motion.firstTrack) + j;
                    if (slot >= run->trackBindings.size()) continue;  // added to the clip after numbering
                    // Tracks with equal keys get one binding, so clips that animate the same value
                    // are blended together and it is written once.
                    const BindingKey key{track.object, track.component, track.property};
                    const auto known = std::find(run->keys.begin(), run->keys.end(), key);
                    int index = known == run->keys.end() ? -1 : static_cast<int>(known - run->keys.begin());
                    const std::string what =
                        fmt::format("clip '{}' animates {}{}{}", clip->GetName(),
                                    track.object.empty() ? std::string() : "'" + track.object + "' ",
                                    track.component.empty() ? std::string() : track.component + ".", track.property);
                    // A track that cannot be bound keeps -1 in its slot and is skipped while
                    // playing; the rest of its clip still plays.
                    if (index < 0) {
                        Binding binding;
                        std::string why;
                        if (!Resolve(track, GetSceneObject(), binding, why)) {
                            Warn(what, fmt::format("{}, but {}", what, why));
                            continue;
                        }
                        index = static_cast<int>(run->bindings.size());
                        run->bindings.push_back(std::move(binding));
                        run->keys.push_back(key);
                    }
                    // Accumulate reads as many samples as the binding has channels, so a track of
                    // another width is refused here: a rotation takes 3 values, a colour 4.
                    if (run->bindings[index].channels != track.Channels()) {
                        Warn(what, fmt::format("{} with {} values, but it takes {}", what, track.Channels(),
                                               run->bindings[index].channels));
                        continue;
                    }
                    run->trackBindings[slot] = index;
                }
            }
    // Stored last, so an exception while building leaves no runtime and the next call starts
    // again.
    runtime_ = std::move(run);
    return runtime_.get();
}

// Parameters ----------------------------------------------------------------------------------

int Animator::Parameter(std::string_view name, ParameterType type) const {
    // Returns the parameter's index, or -1 with a warning. An index of 0 or more also means
    // runtime_ is built, so callers use it directly.
    const Runtime* run = Prepared();
    if (!run) {
        Warn("no controller", fmt::format("it has no controller, so parameter '{}' has no effect", name));
        return -1;
    }
    const AnimatorController& source = *run->source.Get();
    const int index = source.FindParameter(name);
    if (index < 0) {
        Warn(name, fmt::format("its controller has no parameter '{}'", name));
        return -1;
    }
    // Types must match exactly: SetFloat on an integer parameter warns and changes nothing.
    const ParameterType actual = source.parameters[index].type;
    if (actual != type) {
        Warn(name,
             fmt::format("parameter '{}' is a {}, not a {}", name, ParameterTypeName(actual), ParameterTypeName(type)));
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int index = Parameter(name, ParameterType::Bool);
    if (index >= 0) runtime_->values[index] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const int index = Parameter(name, ParameterType::Bool);
    return index >= 0 && runtime_->values[index] != 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int index = Parameter(name, ParameterType::Float);
    if (index >= 0) runtime_->values[index] = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int index = Parameter(name, ParameterType::Float);
    return index >= 0 ? static_cast<float>(runtime_->values[index]) : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    const int index = Parameter(name, ParameterType::Int);
    if (index >= 0) runtime_->values[index] = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int index = Parameter(name, ParameterType::Int);
    return index >= 0 ? static_cast<int>(runtime_->values[index]) : 0;
}

// The trigger stays set until a transition that has it as a condition fires or ResetTrigger clears
// it. Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name) {
    const int index = Parameter(name, ParameterType::Trigger);
    if (index >= 0) runtime_->values[index] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    const int index = Parameter(name, ParameterType::Trigger);
    if (index >= 0) runtime_->values[index] = 0;
}

// Asks without a warning, unlike the getters.
bool Animator::HasParameter(std::string_view name) const {
    const Runtime* run = Prepared();
    return run && run->source.Get()->FindParameter(name) >= 0;
}

// States --------------------------------------------------------------------------------------

namespace {

// Makes a state the current one of a layer. With no duration it replaces everything in play;
// otherwise the states in play fade out from the weights they have now, so a fade may interrupt
// another without a jump.
void StartFade(LayerRun& lane, int state, float duration, float offset) {
    if (duration <= 0 || lane.playing.empty()) {
        lane.playing.assign(1, Playing(state, offset));
        lane.fading = false;
        return;
    }
    // Entries without weight go first, including a current state whose fade has not advanced yet:
    // two fades started between steps leave only the second. Then the oldest are dropped until the
    // new entry fits within kMaxFading.
    std::erase_if(lane.playing, [](const Playing& entry) { return entry.weight <= 0; });
    while (lane.playing.size() >= kMaxFading) lane.playing.erase(lane.playing.begin());
    // Dropping an entry leaves less than 1 in total, so the others are scaled up: 0.3, 0.4 and 0.2
    // add up to 0.9 and become about 0.33, 0.44 and 0.22.
    float total = 0;
    for (const Playing& entry : lane.playing) total += entry.weight;
    for (Playing& entry : lane.playing) entry.startWeight = entry.weight = total > 0 ? entry.weight / total : 0;
    Playing entry(state, offset);
    entry.weight = entry.startWeight = 0;
    lane.playing.push_back(entry);
    lane.fading = true;
    lane.fadeElapsed = 0;
    lane.fadeDuration = duration;
}

} // namespace

// Builds the runtime through Prepared, so after a true result runtime_ and the layer's entry can
// be used directly.
bool Animator::HasLayer(int layer) const {
    const Runtime* run = Prepared();
    if (!run) {
        Warn("no controller", "it has no controller to play");
        return false;
    }
    if (layer < 0 || layer >= static_cast<int>(run->layers.size())) {
        Warn(fmt::format("layer {}", layer), fmt::format("its controller has no layer {}", layer));
        return false;
    }
    return true;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    CrossFade(state, 0, layer, normalizedTime);
}

// Changes only which states are in play. Objects keep their pose until the next Advance.
void Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
    if (!HasLayer(layer)) return;
    const AnimatorLayer& authored = runtime_->source.Get()->layers[layer];
    const int index = authored.FindState(state);
    if (index < 0) {
        Warn(fmt::format("state {}", state), fmt::format("layer '{}' has no state '{}'", authored.name, state));
        return;
    }
    StartFade(runtime_->layers[layer], index, duration, normalizedTime);
}

// Restarts the state each layer is in, not its default state, and keeps the parameters. Advancing
// by zero seconds shows the first pose at once and calls events at time 0, since the new entries
// are fresh.
void Animator::Restart() {
    Runtime* run = Prepared();
    if (!run) return;
    for (LayerRun& lane : run->layers)
        if (!lane.playing.empty()) StartFade(lane, lane.playing.back().state, 0.0f, 0.0f);
    Advance(0.0f);
}

// During a fade this is the state being faded in. The view points into the controller's own name,
// so it must not outlive the controller.
std::string_view Animator::CurrentState(int layer) const {
    if (!HasLayer(layer) || runtime_->layers[layer].playing.empty()) return {};
    return runtime_->source.Get()->layers[layer].states[runtime_->layers[layer].playing.back().state].name;
}

bool Animator::IsInTransition(int layer) const { return HasLayer(layer) && runtime_->layers[layer].fading; }

// Not wrapped for loops: 2.25 is a quarter of the way through the third pass.
float Animator::NormalizedTime(int layer) const {
    if (!HasLayer(layer) || runtime_->layers[layer].playing.empty()) return 0;
    return static_cast<float>(runtime_->layers[layer].playing.back().time);
}

// Adds up entries because a state that was left and entered again during a fade is in the list
// more than once.
float Animator::StateWeight(std::string_view state, int layer) const {
    if (!HasLayer(layer)) return 0;
    const AnimatorLayer& authored = runtime_->source.Get()->layers[layer];
    float weight = 0;
    for (const Playing& entry : runtime_->layers[layer].playing)
        if (authored.states[entry.state].name == state) weight += entry.weight;
    return weight;
}

float Animator::GetLayerWeight(int layer) const { return HasLayer(layer) ? runtime_->layers[layer].weight : 0.0f; }

// The weight of layer 0 is stored too, but Advance gives that layer full weight regardless.
void Animator::SetLayerWeight(int layer, float weight) {
    if (HasLayer(layer)) runtime_->layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Advancing -----------------------------------------------------------------------------------

namespace {

bool Holds(const AnimatorCondition& condition, const std::vector<double>& values) {
    const double value = values[condition.parameter];
    switch (condition.mode) {
    case ConditionMode::If: return value != 0;
    case ConditionMode::IfNot: return value == 0;
    case ConditionMode::Greater: return value > condition.threshold;
    case ConditionMode::Less: return value < condition.threshold;
    case ConditionMode::Equals: return value == condition.threshold;
    case ConditionMode::NotEqual: return value != condition.threshold;
    }
    return false;
}

// The first transition that may fire now, any-state ones first, or none.
const AnimatorTransition* Ready(const AnimatorLayer& layer, const Playing& current, const std::vector<double>& values) {
    const AnimatorState& state = layer.states[current.state];
    auto ready = [&](const AnimatorTransition& transition) {
        // A negative from marks an any-state transition. Without toSelf it may not enter the state
        // already current, or it would restart that state at every step while its conditions hold.
        if (transition.from < 0 && transition.to == current.state && !transition.toSelf) return false;
        if (transition.hasExitTime && !ExitReached(state, current, transition.exitTime)) return false;
        // A transition without conditions passes this loop, so one that has no exit time either
        // fires at the first chance.
        for (const AnimatorCondition& condition : transition.conditions)
            if (!Holds(condition, values)) return false;
        return true;
    };
    // The first match wins, so the order of these lists is the order of priority.
    for (int index : layer.anyState)
        if (ready(layer.transitions[index])) return &layer.transitions[index];
    for (int index : state.transitions)
        if (ready(layer.transitions[index])) return &layer.transitions[index];
    return nullptr;
}

// Adds the events of a clip that the entry's last step passed, loop by loop and in time order.
void CollectEvents(const Ref<AnimationClip>& source, const Playing& entry, std::vector<PendingEvent>& events) {
    const AnimationClip* found = source.Get();
    if (!found || found->events.empty()) return;
    const AnimationClip& clip = *found;
    // A clip that does not loop has the one pass from 0, so its events do not come again as time
    // runs on past 1.
    const Loops loops = clip.loop ? LoopsStepped(entry) : Loops{};
    // For an event at 0.5 s in a looping clip of 2 s, the points are 0.25, 1.25 and so on. A step
    // from 0.9 to 1.3 touches loops 0 and 1 and passes 1.25 only.
    for (int k = 0; k < loops.count; ++k)
        for (std::size_t e = 0; e < clip.events.size(); ++e)
            if (Passed(entry, loops.first + k + clip.events[e].time / clip.length)) events.push_back({source, e});
}

// Moves one layer on by a step: times first, then fade weights, then events, and last a
// transition, so that exit times and events are judged on the time just reached. At most one
// transition fires per step.
void Step(const AnimatorController& controller, const AnimatorLayer& layer, LayerRun& lane, std::vector<double>& values,
          std::vector<PendingEvent>& events, float seconds) {
    if (lane.playing.empty()) return;
    for (Playing& entry : lane.playing) {
        const AnimatorState& state = layer.states[entry.state];
        entry.motions = Weigh(state, values);
        // Both clips of a blend share the state's normalised time, so clips of different lengths
        // keep in phase. Half a second at speed 1 in a state of 1.25 s adds 0.4.
        const float length = StateLength(state, entry.motions);
        entry.previous = entry.time;
        if (length > 0) entry.time += static_cast<double>(seconds) * state.speed / length;
    }
    // StartFade turns fading on only with a duration above zero, so the division holds. Start
    // weights of 0.25 and 0.75 at progress 0.2 become 0.2 and 0.6, and the new state gets the
    // remaining 0.2.
    if (lane.fading) {
        lane.fadeElapsed += seconds;
        const float progress = std::min(1.0f, lane.fadeElapsed / lane.fadeDuration);
        for (Playing& entry : lane.playing) entry.weight = entry.startWeight * (1 - progress);
        lane.playing.back().weight = progress;
        if (progress >= 1) {
            // At full progress the states before the last have no weight left, so only the current
            // one stays.
            lane.playing.erase(lane.playing.begin(), lane.playing.end() - 1);
            lane.fading = false;
        }
    }
    // States fading out still give events while they carry weight. For a state without motions the
    // index is -1, but its weight is 0, so the test on wa keeps it from being used.
    for (Playing& entry : lane.playing) {
        const AnimatorState& state = layer.states[entry.state];
        const MotionWeights& weights = entry.motions;
        if (entry.weight > 0) {
            if (weights.wa > 0) CollectEvents(state.motions[weights.a].clip, entry, events);
            if (weights.b >= 0 && weights.wb > 0) CollectEvents(state.motions[weights.b].clip, entry, events);
        }
        entry.fresh = false;
    }
    // Only the current state may be left, also in the middle of a fade.
    const AnimatorTransition* transition = Ready(layer, lane.playing.back(), values);
    if (!transition) return;
    // The transition a trigger fires uses it up.
    for (const AnimatorCondition& condition : transition->conditions)
        if (controller.parameters[condition.parameter].type == ParameterType::Trigger) values[condition.parameter] = 0;
    StartFade(lane, transition->to, transition->duration, transition->offset);
    // The new entry missed the weighing at the top, and Advance samples it in this same frame. It
    // stays fresh, so its start still counts in the next step.
    lane.playing.back().motions = Weigh(layer.states[transition->to], values);
}

// Adds one weighted sample of a track to the layer's sums.
void Accumulate(Binding& binding, const AnimationTrack& track, float time, float weight) {
    // Four floats are enough, because Prepared bound this track only after matching its channels
    // to the binding's.
    float sample[4];
    track.Sample(time, sample);
    if (binding.kind == Binding::Kind::Rotation) {
        Quaternion q = Quaternion::Euler(sample[0], sample[1], sample[2]);
        // Both signs turn the same way; summing on the pose's side keeps the blend on the short way.
        if (Quaternion::Dot(q, AsQuaternion(binding.value)) < 0) q = {-q.x, -q.y, -q.z, -q.w};
        binding.sum[0] += weight * q.x;
        binding.sum[1] += weight * q.y;
        binding.sum[2] += weight * q.z;
        binding.sum[3] += weight * q.w;
    } else {
        for (int c = 0; c < binding.channels; ++c) binding.sum[c] += weight * sample[c];
    }
    // Advance compares this total with 1 to see how much of the value the layer leaves uncovered.
    binding.weight += weight;
}

// Hands the blended value to what it animates, through the setter of a property.
void Write(Binding& binding) {
    FieldBinding& target = *binding.target;
    const float* v = binding.value;
    switch (binding.kind) {
    case Binding::Kind::Rotation: target.Set(AsQuaternion(v)); break;
    case Binding::Kind::Float: target.Set(v[0]); break;
    case Binding::Kind::Double: target.Set(static_cast<double>(v[0])); break;
    // Rounds to the nearest whole number, halves away from zero: 2.5 is written as 3 and -2.5 as
    // -3.
    case Binding::Kind::Int: target.Set(static_cast<int>(std::lround(v[0]))); break;
    case Binding::Kind::Vector2: target.Set(Vector2(v[0], v[1])); break;
    case Binding::Kind::Vector3: target.Set(Vector3(v[0], v[1], v[2])); break;
    case Binding::Kind::Vector4: target.Set(Vector4(v[0], v[1], v[2], v[3])); break;
    case Binding::Kind::Color: target.Set(Color(v[0], v[1], v[2], v[3])); break;
    }
}

} // namespace

// One frame: step the layers, blend them in order, write each touched value once, then call
// events. Events come last because their receivers should see the new pose and may replace the
// runtime.
void Animator::Advance(float seconds) {
    Runtime* run = Prepared();
    if (!run) return;
    const AnimatorController& source = *run->source.Get();
    // Negative seconds or speed count as zero.
    const float step = std::max(0.0f, seconds) * std::max(0.0f, speed);
    // The layers share the parameter values and step in order, so a trigger used up by one layer
    // is already cleared for those after it.
    for (std::size_t l = 0; l < run->layers.size(); ++l)
        Step(source, source.layers[l], run->layers[l], run->values, run->events, step);
    // The pose is built anew from the rest values, not from last frame's result, so partial
    // weights do not add up over time.
    for (Binding& binding : run->bindings) {
        std::copy(binding.rest, binding.rest + 4, binding.value);
        binding.touched = false;
    }
    for (std::size_t l = 0; l < run->layers.size(); ++l) {
        const AnimatorLayer& layer = source.layers[l];
        const LayerRun& lane = run->layers[l];
        const float layerWeight = l == 0 ? 1.0f : lane.weight;
        if (layerWeight <= 0) continue;
        for (Binding& binding : run->bindings) {
            std::fill(binding.sum, binding.sum + 4, 0.0f);
            binding.weight = 0;
        }
        for (const Playing& entry : lane.playing) {
            if (entry.weight <= 0) continue;
            const AnimatorState& state = layer.states[entry.state];
            const MotionWeights& weights = entry.motions;
            // An entry's weight is divided between its clips: 0.6 with a share of 0.25 gives 0.15.
            for (int pick = 0; pick < 2; ++pick) {
                const int m = pick == 0 ? weights.a : weights.b;
                const float weight = entry.weight * (pick == 0 ? weights.wa : weights.wb);
                if (m < 0 || weight <= 0) continue;
                const AnimatorMotion& motion = state.motions[m];
                const AnimationClip* clip = motion.clip.Get();
                if (!clip) continue;
                const float time = ClipTime(*clip, entry.time);
                for (std::size_t j = 0; j < clip->tracks.size(); ++j) {
                    // The same numbering as in Prepared. Tracks beyond it, or those that could not
                    // be bound, have nothing to add to.
                    const std::size_t slot = static_cast<std::size_t>(motion.firstTrack) + j;
                    const int b = slot < run->trackBindings.size() ? run->trackBindings[slot] : -1;
                    if (b >= 0) Accumulate(run->bindings[b], clip->tracks[j], time, weight);
                }
            }
        }
        for (Binding& binding : run->bindings) {
            if (binding.weight <= 0) continue;
            // What no state of this layer covers keeps the pose from below (the rest pose under the first layer).
            const float missing = std::max(0.0f, 1 - binding.weight);
            // The weighted sum of quaternions is not of unit length, so it is normalised before
            // use.
            if (binding.kind == Binding::Kind::Rotation) {
                const Quaternion below = AsQuaternion(binding.value);
                const Quaternion layered =
                    Quaternion(binding.sum[0] + missing * below.x, binding.sum[1] + missing * below.y,
                               binding.sum[2] + missing * below.z, binding.sum[3] + missing * below.w)
                        .Normalized();
                Store(layerWeight >= 1 ? layered : Quaternion::Lerp(below, layered, layerWeight), binding.value);
            } else {
                // With 10 from below and one state of weight 0.6 at 20, the sum is 12 and the
                // missing 0.4 adds 4, giving 16. A layer weight of 0.5 then moves the value
                // halfway, to 13.
                for (int c = 0; c < binding.channels; ++c) {
                    const float layered = binding.sum[c] + missing * binding.value[c];
                    binding.value[c] += layerWeight * (layered - binding.value[c]);
                }
            }
            binding.touched = true;
        }
    }
    for (std::size_t b = 0; b < run->bindings.size(); ++b) {
        Binding& binding = run->bindings[b];
        if (!binding.touched || !binding.target) continue;
        try {
            Write(binding);
        } catch (const std::exception& error) {
            // A setter that refuses the value would refuse it every frame; the track stops instead.
            const BindingKey& key = run->keys[b];
            Warn(key.object + "/" + key.component + "." + key.property,
                 fmt::format("writing {}{}{} failed, so it is animated no more: {}",
                             key.object.empty() ? std::string() : "'" + key.object + "' ",
                             key.component.empty() ? std::string() : key.component + ".", key.property, error.what()));
            // Other bindings go on as before; this one returns only with a new runtime.
            binding.target.reset();
        }
    }
    if (run->events.empty()) return;
    // Events may play, rebind or destroy this animator; they run from a list of their own.
    std::vector<PendingEvent> events;
    // The swap leaves the runtime's list empty, so a receiver that calls Restart collects and
    // calls its own events without disturbing this loop. From here on run may dangle and is not
    // used again.
    events.swap(run->events);
    const Ref<Animator> self(this);
    SceneObject& object = GetSceneObject();
    for (const PendingEvent& pending : events) {
        const AnimationClip* clip = pending.clip.Get();
        if (!clip || pending.event >= clip->events.size()) continue;
        const AnimationEvent& event = clip->events[pending.event];
        const Argument argument = event.hasArgument ? Argument(event.argument) : Argument();
        bool received = false;
        // Goes by index and reads the size anew each time, because a receiver may add or remove
        // components.
        for (std::size_t i = 0; i < object.Components().size(); ++i) {
            Component* receiver = object.Components()[i].get();
            const MethodInfo* method = receiver->GetType().FindMethod(event.method);
            if (!method) continue;
            received = true;
            Guarded("Animation event", receiver, [&] { method->invoke(*receiver, argument); });
            // The animator may be gone after a call; touching a member then would be use of freed
            // memory, so the remaining events are dropped.
            if (!self.Get()) return;
        }
        // No receiver has run in this case, so clip and event are still the ones looked up above.
        if (!received)
            Warn("event " + event.method, fmt::format("clip '{}' calls '{}' at {} s, which no component of '{}' has",
                                                      clip->GetName(), event.method, event.time, object.GetName()));
    }
    // Reads runtime_ again, since a receiver may have rebound the animator.
    if (Runtime* after = runtime_.get(); after && after->events.empty()) {
        events.clear();
        after->events.swap(events);  // keeps the list's storage for the next frame
    }
}

// The system ----------------------------------------------------------------------------------

AnimatorSystem::AnimatorSystem(App& app) : app_(app) {
    // After tweens, so a tween that sets a parameter is seen in the same frame.
    hook_ = app_.AddHook(
        FramePhase::Tweens,
        [this] {
            const Clock& clock = app_.GetClock();
            Update(clock.DeltaTime(), clock.UnscaledDeltaTime());
        },
        1);
}

// Disconnects the hook first so no update reaches a system being torn down, then clears the
// animators' links so that a later OnDisable does not call into it.
AnimatorSystem::~AnimatorSystem() {
    hook_.Disconnect();
    for (Animator* animator : animators_)
        if (animator) animator->system_ = nullptr, animator->systemSlot_ = 0;
}

AnimatorSystem& AnimatorSystem::Current() { return App::Current().Subsystem<AnimatorSystem>(); }

// The slot is the index plus one, so 0 means not listed and a second Add does nothing. An animator
// added during Update goes at the end and is first advanced in the next one.
void AnimatorSystem::Add(Animator& animator) {
    if (animator.systemSlot_) return;
    animators_.push_back(&animator);
    animator.systemSlot_ = animators_.size();
    ++count_;
}

void AnimatorSystem::Remove(Animator& animator) {
    if (!animator.systemSlot_) return;
    const std::size_t at = animator.systemSlot_ - 1;
    animator.systemSlot_ = 0;
    --count_;
    // During a walk the entry is only blanked: moving the last animator into its place could make
    // the loop miss it this frame. Update closes the gaps afterwards.
    if (walking_) {
        animators_[at] = nullptr;
        return;
    }
    // Fills the gap with the last animator, which takes over the slot: removing the first of three
    // moves the third to index 0 with slot 1. If the removed one was itself last, nothing moved
    // and no slot is set.
    animators_[at] = animators_.back();
    animators_.pop_back();
    if (at < animators_.size()) animators_[at]->systemSlot_ = at + 1;
}

void AnimatorSystem::Update(float deltaTime, float unscaledDeltaTime) {
    walking_ = true;
    // The count is fixed before the walk, and entries are read by index because an Add may move
    // the vector's storage.
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = animators_[i];
        if (!animator) continue;
        const float seconds = animator->unscaledTime ? unscaledDeltaTime : deltaTime;
        Guarded("Animator", animator, [animator, seconds] { animator->Advance(seconds); });
    }
    walking_ = false;
    // count_ leaves out blanked entries, so the two differ exactly when there are gaps to close.
    // Closing them shifts the entries behind, so the slots are numbered again.
    if (count_ == animators_.size()) return;
    std::erase(animators_, nullptr);
    for (std::size_t i = 0; i < animators_.size(); ++i) animators_[i]->systemSlot_ = i + 1;
}

} // namespace engine
