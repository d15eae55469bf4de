/*
 * Turns an animator controller's JSON into parameters, layers, states and transitions, and turns
 * them back into JSON. Reading resolves names to list indices, so the order counts: parameters
 * come before layers, and a layer's states before its default and its transitions. Clips come from
 * Resources by path or are read in place and held by the controller; once the layers are filled,
 * their motions are given track numbers. Bad input goes to the context's Fail with its place in
 * the document, and the code after such a call relies on it not returning. Writing maps the
 * indices back to names and leaves out values a reader would fill in. The loaders registered at
 * the end connect this to Resources by file extension.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/AnimFileReading.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"
#include "engine/scene/ValueCodec.h"

namespace engine {
namespace {
// The position in this table is the numeric value of the ParameterType: ParameterTypeName indexes
// with the enum and ParseType casts the index back. Reordering either side alone would silently
// swap types.
constexpr const char* kTypeNames[] = {"bool", "int", "float", "trigger"};
} // namespace

const char* ParameterTypeName(ParameterType type) { return kTypeNames[static_cast<int>(type)]; }

// Exact, case-sensitive search; the first match wins if names repeat, and -1 means none. The index
// is what transitions and the layer's default store, so moving states in the list breaks them.
int AnimatorLayer::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;

// Returns -1 when there is none. Conditions and blends keep this index, so parameters must not be
// reordered or removed beneath them.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Gives each motion its own run of track numbers, counted through the whole controller. Clips of
// 3, 2 and 4 tracks get firstTrack 0, 3 and 5, and trackCount_ ends at 9. A clip used by two
// motions is counted twice. Must run again after layers, motions or a clip's tracks change.
void AnimatorController::Renumber() {
    trackCount_ = 0;
    for (AnimatorLayer& layer : layers)
        for (AnimatorState& state : layer.states)
            for (AnimatorMotion& motion : state.motions) {
                motion.firstTrack = trackCount_;
                // A motion without a clip still gets a firstTrack but takes up no numbers, so the
                // next motion starts at the same one.
                if (const AnimationClip* clip = motion.clip.Get()) trackCount_ += static_cast<int>(clip->tracks.size());
            }
}

// Each clip is allocated on its own, so the reference returned here stays good while further clips
// are added. It ends when Read clears the list.
AnimationClip& AnimatorController::OwnClip() {
    ownClips_.push_back(std::make_unique<AnimationClip>());
    return *ownClips_.back();
}

namespace {

using anim_files::At;
using anim_files::CheckMembers;
using anim_files::ReadAs;

// On an unknown name `type` is left as it was, so callers must test the result before they use it.
bool ParseType(std::string_view name, ParameterType& type) {
    for (int i = 0; i < 4; ++i)
        if (name == kTypeNames[i]) {
            type = static_cast<ParameterType>(i);
            return true;
        }
    return false;
}

// Two forms are accepted: a bare type name such as "float", which keeps the initial value of
// AnimatorParameter, or an object with one member such as {"float": 0.5}, which sets the default.
AnimatorParameter ReadParameter(const std::string& name, const Json& json, const ReadContext& context,
                                const std::string& path) {
    AnimatorParameter parameter;
    parameter.name = name;
    const char* expected = "\"bool\", \"int\", \"float\", \"trigger\" or a default such as {\"float\": 0.5}";
    if (json.is_string()) {
        if (!ParseType(json.get<std::string>(), parameter.type))
            context.Fail(path, fmt::format("expected {}, got {}", expected, DescribeJson(json)));
        return parameter;
    }
    // The order of these tests matters: the first key may be looked at only once the value is
    // known to be an object with one member, and parameter.type is compared only after ParseType
    // has set it. A trigger takes no default, so {"trigger": true} fails.
    if (!json.is_object() || json.size() != 1 || !ParseType(json.begin().key(), parameter.type) ||
        parameter.type == ParameterType::Trigger)
        context.Fail(path, fmt::format("expected {}, got {}", expected, DescribeJson(json)));
    const Json& value = json.begin().value();
    const std::string at = At(path, json.begin().key());
    // Whatever the type, the default ends up in the one float `number`: true becomes 1, false 0,
    // and an int is converted, which is exact up to 16777216.
    if (parameter.type == ParameterType::Bool)
        parameter.number = ReadAs<bool>(value, context, at) ? 1.0f : 0.0f;
    else if (parameter.type == ParameterType::Int)
        parameter.number = static_cast<float>(ReadAs<int>(value, context, at));
    else
        parameter.number = ReadAs<float>(value, context, at);
    return parameter;
}

// Fills the given controller in place, not a copy, so the lists must be empty beforehand;
// AnimatorController::Read sees to that. The context carries the file name for messages.
class ControllerReader {
public:
    ControllerReader(AnimatorController& controller, const std::string& file) : controller_(controller) {
        context_.file = file;
    }

    void Read(const Json& document) {
        CheckMembers(document, {"parameters", "layers", "default", "states", "transitions"}, context_, "",
                     "a controller");
        // Blends and conditions look their parameters up while the layers are read, so this has to
        // be finished first.
        if (document.contains("parameters")) {
            const Json& list = document["parameters"];
            if (!list.is_object()) context_.Fail("parameters", "expected an object of names to types");
            for (auto it = list.begin(); it != list.end(); ++it) {
                // An empty name is refused here, which also means that a condition with nothing
                // before its operator finds no parameter.
                if (it.key().empty()) context_.Fail("parameters", "a parameter has a name");
                controller_.parameters.push_back(
                    ReadParameter(it.key(), it.value(), context_, At("parameters", it.key())));
            }
        }
        if (document.contains("layers")) {
            // The top level may hold these keys only in the form without "layers". Beside "layers"
            // they would be passed over in silence, so they are an error.
            for (const char* key : {"default", "states", "transitions"})
                if (document.contains(key))
                    context_.Fail(key, "with \"layers\" each layer has its own states, transitions and default");
            const Json& list = document["layers"];
            if (!list.is_array() || list.empty()) context_.Fail("layers", "expected an array of layers, at least one");
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string path = At("layers", i);
                CheckMembers(list[i], {"name", "weight", "default", "states", "transitions"}, context_, path,
                             "a layer");
                // The reference points into the controller's list and may not outlive the next
                // emplace_back; the layer is therefore read completely before the loop goes on.
                AnimatorLayer& layer = controller_.layers.emplace_back();
                if (list[i].contains("name"))
                    layer.name = ReadAs<std::string>(list[i]["name"], context_, At(path, "name"));
                if (list[i].contains("weight")) {
                    layer.weight = ReadAs<float>(list[i]["weight"], context_, At(path, "weight"));
                    if (layer.weight < 0 || layer.weight > 1)
                        context_.Fail(At(path, "weight"), "a layer's weight is 0 to 1");
                }
                ReadLayer(list[i], layer, path);
            }
        } else {
            // Short form: the document itself is the one layer, which keeps the initial name and
            // weight of AnimatorLayer.
            ReadLayer(document, controller_.layers.emplace_back(), "");
        }
        // Track numbers depend on the clips' track counts, so this waits until the last clip is in
        // place.
        controller_.Renumber();
    }

private:
    // States are stored before anything refers to them, so a default or a transition may name a
    // state from anywhere in "states".
    void ReadLayer(const Json& json, AnimatorLayer& layer, const std::string& path) {
        if (!json.contains("states") || !json["states"].is_object() || json["states"].empty())
            context_.Fail(At(path, "states"), "expected an object of states by name, at least one");
        const Json& states = json["states"];
        for (auto it = states.begin(); it != states.end(); ++it) {
            AnimatorState& state = layer.states.emplace_back();
            state.name = it.key();
            ReadState(it.value(), state, At(At(path, "states"), it.key()));
        }
        if (json.contains("default")) {
            const std::string name = ReadAs<std::string>(json["default"], context_, At(path, "default"));
            layer.defaultState = layer.FindState(name);
            if (layer.defaultState < 0) context_.Fail(At(path, "default"), fmt::format("no state '{}'", name));
        }
        if (json.contains("transitions")) {
            const Json& list = json["transitions"];
            if (!list.is_array()) context_.Fail(At(path, "transitions"), "expected an array of transitions");
            for (std::size_t i = 0; i < list.size(); ++i) {
                // The index is taken before the push, so it is the position the new transition is
                // about to get.
                const int index = static_cast<int>(layer.transitions.size());
                layer.transitions.push_back(ReadTransition(list[i], layer, At(At(path, "transitions"), i)));
                // The transition itself stays in the layer's list; its index is filed under its
                // source state, or under anyState when it has no "from". With transitions 0 and 2
                // from Idle and 1 without a source, Idle holds {0, 2} and anyState {1}, both in
                // document order.
                const int from = layer.transitions.back().from;
                (from < 0 ? layer.anyState : layer.states[from].transitions).push_back(index);
            }
        }
    }

    // A string is the path of a clip to load through Resources; an object is a clip written out
    // inside the controller.
    Ref<AnimationClip> ReadClip(const Json& json, const std::string& path) {
        if (json.is_string()) {
            try {
                return Ref<AnimationClip>(Resources::Load<AnimationClip>(json.get<std::string>()));
            } catch (const LoadError& error) {
                // The load error is reported again with the place in this controller that asked
                // for the clip, as the original message alone would not tell which state is at
                // fault.
                context_.Fail(path, fmt::format("cannot load clip '{}': {}", json.get<std::string>(), error.what()));
            }
        }
        if (!json.is_object())
            context_.Fail(path, fmt::format("expected a clip's path or a clip, got {}", DescribeJson(json)));
        AnimationClip& clip = controller_.OwnClip();
        // A clip written in place has no path of its own, so its position in the document serves
        // as its name.
        clip.SetName(path);
        AnimationClip::Read(json, clip, context_.file, path);
        // The clip belongs to the controller's own list, and clearing that list destroys it.
        return Ref<AnimationClip>(&clip);
    }

    void ReadState(const Json& json, AnimatorState& state, const std::string& path) {
        CheckMembers(json, {"clip", "blend", "clips", "speed"}, context_, path, "a state");
        if (json.contains("speed")) {
            state.speed = ReadAs<float>(json["speed"], context_, At(path, "speed"));
            // Written as a negated range so that a NaN, which fails both comparisons, is refused
            // too.
            if (!(state.speed >= 0 && state.speed <= AnimatorState::kMaxSpeed))
                context_.Fail(At(path, "speed"), fmt::format("a state's speed is from 0 to {:g}, not {:g}",
                                                             AnimatorState::kMaxSpeed,
                                                             state.speed));
        }
        // The two are equal when both are present or both are missing, so exactly one of them gets
        // past this line.
        if (json.contains("clip") == json.contains("blend"))
            context_.Fail(path, "a state plays a \"clip\" or a \"blend\" of \"clips\"");
        if (json.contains("clip")) {
            if (json.contains("clips")) context_.Fail(At(path, "clips"), "\"clips\" go with \"blend\"");
            // blendParameter is left alone here; WriteLayer takes a negative one to mean a state
            // with a single clip.
            state.motions.push_back({ReadClip(json["clip"], At(path, "clip"))});
            return;
        }
        const std::string parameter = ReadAs<std::string>(json["blend"], context_, At(path, "blend"));
        state.blendParameter = controller_.FindParameter(parameter);
        // The index is tested first, so the list is not read at -1 when the parameter is unknown.
        if (state.blendParameter < 0 || controller_.parameters[state.blendParameter].type != ParameterType::Float)
            context_.Fail(At(path, "blend"), fmt::format("a blend follows a float parameter; '{}' is none", parameter));
        // The conditional makes a temporary, either a copy of the list or a null, and the
        // reference keeps it alive to the end of the function. A missing "clips" thus fails the
        // array test below.
        const Json& clips = json.contains("clips") ? json["clips"] : Json();
        if (!clips.is_array() || clips.empty())
            context_.Fail(At(path, "clips"), "expected an array of [threshold, clip], at least one");
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const std::string at = At(At(path, "clips"), i);
            if (!clips[i].is_array() || clips[i].size() != 2)
                context_.Fail(at, fmt::format("expected [threshold, clip], got {}", DescribeJson(clips[i])));
            const float threshold = ReadAs<float>(clips[i][0], context_, At(at, 0));
            // Thresholds must rise strictly: 0, 0.5, 0.5 fails at the third. The first clip has
            // nothing to be compared with.
            if (!state.motions.empty() && !(threshold > state.motions.back().threshold))
                context_.Fail(At(at, 0), "a blend's thresholds rise from clip to clip");
            state.motions.push_back({ReadClip(clips[i][1], At(at, 1)), threshold});
        }
    }

    // Understands "Run", "!Run" and a comparison such as "Speed > 0.1". For the last, '>' is found
    // at 6, the name "Speed " is trimmed to "Speed", and " 0.1" to "0.1", which becomes the
    // threshold.
    AnimatorCondition ReadCondition(const Json& json, const std::string& path) {
        const std::string text = ReadAs<std::string>(json, context_, path);
        AnimatorCondition condition;
        std::string name = text;
        // Tried in this order, and the first symbol found anywhere in the text decides. There is
        // no ">=": "Speed >= 1" matches ">", leaves "= 1" as the number and fails there.
        static const std::pair<const char*, ConditionMode> kOperators[] = {{"==", ConditionMode::Equals},
                                                                           {"!=", ConditionMode::NotEqual},
                                                                           {">", ConditionMode::Greater},
                                                                           {"<", ConditionMode::Less}};
        bool compared = false;
        for (const auto& [symbol, mode] : kOperators) {
            const std::size_t at = text.find(symbol);
            if (at == std::string::npos) continue;
            name = text.substr(0, at);
            std::string number = text.substr(at + std::string_view(symbol).size());
            // If nothing but spaces precedes the symbol, the search gives npos, and npos + 1 wraps
            // to 0, so the whole name is erased.
            name.erase(name.find_last_not_of(' ') + 1);
            number.erase(0, number.find_first_not_of(' '));
            char* end = nullptr;
            condition.threshold = std::strtof(number.c_str(), &end);
            // The number must be used up to its last character, so "1.5x" and even a trailing
            // space fail. The finite test turns away "inf", "nan" and values too large for a
            // float, such as 1e50.
            if (number.empty() || *end != '\0' || !std::isfinite(condition.threshold))
                context_.Fail(path, fmt::format("'{}': expected a number after '{}'", text, symbol));
            condition.mode = mode;
            compared = true;
            break;
        }
        // Reached with the whole text as the name. Spaces are not trimmed in this form, so "! Run"
        // looks for a parameter named " Run".
        if (!compared && !name.empty() && name[0] == '!') {
            condition.mode = ConditionMode::IfNot;
            name.erase(0, 1);
        }
        condition.parameter = controller_.FindParameter(name);
        if (condition.parameter < 0) context_.Fail(path, fmt::format("'{}': no parameter '{}'", text, name));
        const ParameterType type = controller_.parameters[condition.parameter].type;
        // Comparisons suit an int with all four operators and a float with > or < alone, so "Speed
        // == 1" on a float is refused. Without a comparison, a bool may be plain or negated, but a
        // trigger only plain.
        const bool fits = compared ? (type == ParameterType::Float && (condition.mode == ConditionMode::Greater ||
                                                                       condition.mode == ConditionMode::Less)) ||
                                         type == ParameterType::Int
                                   : type == ParameterType::Bool ||
                                         (type == ParameterType::Trigger && condition.mode == ConditionMode::If);
        if (!fits)
            context_.Fail(path, fmt::format("'{}': a {} parameter is tested {}", text, ParameterTypeName(type),
                                            type == ParameterType::Float     ? "with > or <"
                                            : type == ParameterType::Int     ? "with >, <, == or !="
                                            : type == ParameterType::Trigger ? "by its name alone"
                                                                             : "as \"Name\" or \"!Name\""));
        return condition;
    }

    // The layer must already hold its states. Members missing from the JSON keep the initial
    // values of AnimatorTransition.
    AnimatorTransition ReadTransition(const Json& json, const AnimatorLayer& layer, const std::string& path) {
        CheckMembers(json, {"from", "to", "when", "exitTime", "duration", "offset", "toSelf"}, context_, path,
                     "a transition");
        AnimatorTransition transition;
        // Looks in the given layer alone, so a transition cannot lead into another layer even if a
        // state of that name exists there.
        auto state = [&](const char* key) {
            const std::string name = ReadAs<std::string>(json[key], context_, At(path, key));
            const int index = layer.FindState(name);
            if (index < 0) context_.Fail(At(path, key), fmt::format("no state '{}' in this layer", name));
            return index;
        };
        // Without "from" the index stays negative, which ReadLayer takes as a transition from any
        // state.
        if (json.contains("from")) transition.from = state("from");
        if (!json.contains("to")) context_.Fail(path, "a transition names the state it goes \"to\"");
        transition.to = state("to");
        if (json.contains("when")) {
            const Json& list = json["when"];
            if (!list.is_array()) context_.Fail(At(path, "when"), "expected an array of conditions");
            for (std::size_t i = 0; i < list.size(); ++i)
                transition.conditions.push_back(ReadCondition(list[i], At(At(path, "when"), i)));
        }
        if (json.contains("exitTime")) {
            // Kept apart from the value, so that an exit time of 0 is still told from having none.
            transition.hasExitTime = true;
            transition.exitTime = ReadAs<float>(json["exitTime"], context_, At(path, "exitTime"));
            if (transition.exitTime < 0) context_.Fail(At(path, "exitTime"), "an exit time is 0 or more");
        }
        if (json.contains("duration")) {
            transition.duration = ReadAs<float>(json["duration"], context_, At(path, "duration"));
            if (transition.duration < 0) context_.Fail(At(path, "duration"), "a duration is 0 or more");
        }
        if (json.contains("offset")) {
            transition.offset = ReadAs<float>(json["offset"], context_, At(path, "offset"));
            if (transition.offset < 0 || transition.offset > 1)
                context_.Fail(At(path, "offset"), "an offset is 0 to 1");
        }
        if (json.contains("toSelf")) transition.toSelf = ReadAs<bool>(json["toSelf"], context_, At(path, "toSelf"));
        // Without either the transition would fire in every frame.
        if (transition.conditions.empty() && !transition.hasExitTime)
            context_.Fail(path, "a transition needs conditions (\"when\") or an \"exitTime\"");
        return transition;
    }

    AnimatorController& controller_;
    ReadContext context_;
};

// Gives the text that ReadCondition takes apart again; the spaces around the operator are trimmed
// there.
Json WriteCondition(const AnimatorController& controller, const AnimatorCondition& condition) {
    const std::string& name = controller.parameters[condition.parameter].name;
    // fmt prints the shortest digits that read back as the same float, so 0.1f is written as 0.1
    // and survives the round trip.
    const std::string number = fmt::format("{}", condition.threshold);
    switch (condition.mode) {
    case ConditionMode::If: return name;
    case ConditionMode::IfNot: return "!" + name;
    case ConditionMode::Greater: return name + " > " + number;
    case ConditionMode::Less: return name + " < " + number;
    case ConditionMode::Equals: return name + " == " + number;
    case ConditionMode::NotEqual: return name + " != " + number;
    }
    // Reached only if the mode holds none of the listed values.
    return name;
}

Json WriteClip(const Ref<AnimationClip>& clip) {
    const AnimationClip* target = clip.Get();
    if (!target) return Json();
    // A clip that Resources knows by a path is written as that path, so it stays a reference to
    // its file; another is written out in full.
    if (const std::string* path = Resources::PathOf(*target)) return *path;
    return target->Write();
}

// `out` arrives with what belongs before the layer's members: the parameters in the short form, or
// the layer's name and weight in the long one. The layer is added to it and it is handed back.
Json WriteLayer(const AnimatorController& controller, const AnimatorLayer& layer, Json out) {
    // Needs a state at defaultState, so a layer without states cannot be written; ReadLayer
    // refuses such a layer as well.
    out["default"] = layer.states[layer.defaultState].name;
    Json states = Json::object();
    for (const AnimatorState& state : layer.states) {
        Json entry = Json::object();
        // A single-clip state must have one motion, since front() is taken untested.
        if (state.blendParameter < 0) {
            entry["clip"] = WriteClip(state.motions.front().clip);
        } else {
            entry["blend"] = controller.parameters[state.blendParameter].name;
            Json clips = Json::array();
            for (const AnimatorMotion& motion : state.motions)
                clips.push_back(Json::array({FloatJson(motion.threshold), WriteClip(motion.clip)}));
            entry["clips"] = std::move(clips);
        }
        // Left out when it is 1, and likewise the zero duration and offset below. The values
        // tested must match the initial values of the types, or a written file would read back
        // differently.
        if (state.speed != 1) entry["speed"] = FloatJson(state.speed);
        states[state.name] = std::move(entry);
    }
    out["states"] = std::move(states);
    if (!layer.transitions.empty()) {
        Json list = Json::array();
        for (const AnimatorTransition& transition : layer.transitions) {
            Json entry = Json::object();
            if (transition.from >= 0) entry["from"] = layer.states[transition.from].name;
            entry["to"] = layer.states[transition.to].name;
            if (!transition.conditions.empty()) {
                Json when = Json::array();
                for (const AnimatorCondition& condition : transition.conditions)
                    when.push_back(WriteCondition(controller, condition));
                entry["when"] = std::move(when);
            }
            // Goes by the flag and not the value, so an exit time of 0 is written and not lost.
            if (transition.hasExitTime) entry["exitTime"] = FloatJson(transition.exitTime);
            if (transition.duration != 0) entry["duration"] = FloatJson(transition.duration);
            if (transition.offset != 0) entry["offset"] = FloatJson(transition.offset);
            if (transition.toSelf) entry["toSelf"] = true;
            list.push_back(std::move(entry));
        }
        out["transitions"] = std::move(list);
    }
    return out;
}

} // namespace

// Replaces the contents, so a controller can be read again. The layers are cleared before
// ownClips_, so their references are gone before the clips they point to.
void AnimatorController::Read(const Json& document, const std::string& file) {
    parameters.clear();
    layers.clear();
    ownClips_.clear();
    ControllerReader(*this, file).Read(document);
}

Json AnimatorController::Write() const {
    Json out = Json::object();
    if (!parameters.empty()) {
        Json list = Json::object();
        for (const AnimatorParameter& parameter : parameters) {
            // Triggers and parameters that default to 0 or false need just the type's name. Others
            // get an object: an int of 3 is written as {"int": 3}, and a bool that is not 0 as
            // {"bool": true}.
            const bool plain = parameter.type == ParameterType::Trigger || parameter.number == 0;
            if (plain)
                list[parameter.name] = ParameterTypeName(parameter.type);
            else if (parameter.type == ParameterType::Bool)
                list[parameter.name] = Json{{"bool", true}};
            else if (parameter.type == ParameterType::Int)
                list[parameter.name] = Json{{"int", static_cast<int>(parameter.number)}};
            else
                list[parameter.name] = Json{{"float", FloatJson(parameter.number)}};
        }
        out["parameters"] = std::move(list);
    }
    // The short form has no place for a layer's name or weight, so it is used only if these are
    // "Base" and 1. A single layer named "Upper" goes under "layers".
    if (layers.size() == 1 && layers.front().name == "Base" && layers.front().weight == 1)
        return WriteLayer(*this, layers.front(), std::move(out));
    Json list = Json::array();
    for (const AnimatorLayer& layer : layers) {
        Json entry{{"name", layer.name}};
        if (layer.weight != 1) entry["weight"] = FloatJson(layer.weight);
        list.push_back(WriteLayer(*this, layer, std::move(entry)));
    }
    out["layers"] = std::move(list);
    return out;
}

// Has to run before the first controller or clip is loaded by path, as Resources finds the loader
// by the extension.
void RegisterAnimationFiles() {
    Resources::RegisterLoader(".anim", [](const std::string& path) -> std::unique_ptr<Asset> {
        auto clip = std::make_unique<AnimationClip>();
        // The path serves twice: to fetch the text and to name the file in error messages.
        AnimationClip::Read(ParseJson(ReadAssetText(path), path), *clip, path);
        return clip;
    });
    Resources::RegisterLoader(".controller", [](const std::string& path) -> std::unique_ptr<Asset> {
        auto controller = std::make_unique<AnimatorController>();
        // Reading a controller may load the clips it names, so this loader can call back into
        // Resources before it returns.
        controller->Read(ParseJson(ReadAssetText(path), path), path);
        return controller;
    });
}

} // namespace engine
