/*
 * Checks how animation clips and controllers pass between JSON files and objects. One good clip,
 * and a controller that plays it by path, are loaded and written back to equal JSON, then run
 * through a scene for two frames. Two tables of broken files are loaded one at a time, and each
 * must fail with a LoadError that begins with the file and, where there is one, the place inside
 * it. Files are written through the fixture before the load that needs them, since controllers and
 * scenes refer to other files by path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim/AnimTestSupport.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "scene/SceneTestSupport.h"

namespace anim_tests {
namespace {

using scene_tests::TempAssets;

class AnimationFiles : public TempAssets {
protected:
    // Tracks and scene components find Listener by its registered name, "Tests.AnimListener". A
    // name that is not registered is refused, as the 'Tests.Nope' case below shows.
    AnimationFiles() { RegisterType<Listener>(); }
};

// Serves both as input and as the expected output, so it has to stay in the form Write produces.
// The alpha track leaves out "interpolation", for example, and the written clip must leave it out
// too. Alpha reaches its last key at 0.25 s, well before the clip's end at 1.5 s, which the scene
// test relies on.
const char* const kClip = R"({
  "length": 1.5,
  "loop": true,
  "tracks": [
    {"object": "Model", "property": "position", "interpolation": "smooth", "keys": [[0, [0, 0, 0]], [0.5, [0, 0.3, 0]], [1.5, [0, 0, 0]]]},
    {"component": "Tests.AnimListener", "property": "alpha", "keys": [[0, 0], [0.25, 1]]}
  ],
  "events": [
    {"time": 0.5, "call": "Hit", "argument": 1},
    {"time": 1, "call": "Ping"}
  ]
})";

// Mixes the forms a controller may take, each of which must survive a save: parameters with and
// without a default, clips named by path and written in place, and transitions with and without
// "from", "when" and "exitTime". Idle and End are each both a parameter and a state, so the two
// kinds of name must not clash.
const char* const kController = R"({
  "parameters": {
    "Run": "bool",
    "Idle": {"bool": true},
    "Balance": "float",
    "Level": {"int": 2},
    "End": "trigger"
  },
  "default": "Idle",
  "states": {
    "Idle": {"clip": "anim/Bob.anim"},
    "Tilt": {"blend": "Balance", "clips": [[-42, "anim/Bob.anim"], [42, {"length": 1, "tracks": [{"property": "scale", "keys": [[0, [2, 2, 2]]]}]}]], "speed": 2},
    "End": {"clip": {"length": 0.5}}
  },
  "transitions": [
    {"from": "Idle", "to": "Tilt", "when": ["Run", "!Idle"], "duration": 0.2},
    {"to": "End", "when": ["End", "Level != 3", "Balance > -1.5"], "offset": 0.5},
    {"from": "End", "to": "Idle", "exitTime": 1, "toSelf": true}
  ]
})";

TEST_F(AnimationFiles, ClipAndControllerSaveAsTheyRead) {
    // The clip has to exist before the controller is loaded, because two of the controller's
    // states name it by path.
    Write("anim/Bob.anim", kClip);
    Write("anim/Runner.controller", kController);
    auto* clip = Resources::Load<AnimationClip>("anim/Bob.anim");
    EXPECT_EQ(clip->Write(), ParseJson(kClip, "expected"));
    auto* controller = Resources::Load<AnimatorController>("anim/Runner.controller");
    EXPECT_EQ(controller->Write(), ParseJson(kController, "expected"));
    // Bob.anim is counted once for each use, in Idle and again in Tilt, although both name the
    // same file.
    EXPECT_EQ(controller->TrackCount(), 5);  // Idle 2, Tilt 2 + 1, End 0
}

TEST_F(AnimationFiles, SceneAnimatorRefersToItsControllerByPath) {
    Write("anim/Bob.anim", kClip);
    Write("anim/Runner.controller", kController);
    // The object layout matters: the clip's position track looks for "Model", here a child of the
    // object with the Animator, and its alpha track needs the Listener beside that Animator.
    Scenes({{"scenes/Run.scene", R"({"objects": [{"name": "Runner", "components": [
        {"type": "Tests.AnimListener"},
        {"type": "Engine.Animator", "fields": {"controller": {"asset": "anim/Runner.controller"}, "unscaledTime": true}}],
        "children": [{"name": "Model"}]}]})"}});
    SceneManager::LoadScene("scenes/Run.scene");
    app.Frame(0.25);
    auto* animator = World::Current().FindObjectOfType<Animator>();
    // Stops the test here when no Animator was made, since the lines below dereference it.
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->unscaledTime);
    // Nothing leaves the default state: the way to Tilt needs Run set and Idle cleared, but Idle
    // starts true, and the trigger that leads to End is not set.
    EXPECT_EQ(animator->CurrentState(), "Idle");
    // The test sets no parameter itself, so the 2 can only come from the default in the controller
    // file.
    EXPECT_EQ(animator->GetInteger("Level"), 2);
    app.Frame(0.25);
    // The last key holds 1 from 0.25 s onward, so this passes whether the clip stands at 0.25 or
    // 0.5 s after the two frames.
    EXPECT_FLOAT_EQ(animator->GetComponent<Listener>()->alpha, 1);
}

// One broken file: a label for failure output, the file's JSON, and the beginning of the error
// expected from it.
struct BadFile {
    const char* what;
    std::string text;
    std::string message;
};

TEST_F(AnimationFiles, BadFilesNameTheFileAndThePlace) {
    // Most controller cases below name this clip. Without it they would stop at the clip that
    // cannot be loaded, before reaching the mistake they are about.
    Write("anim/Bob.anim", kClip);
    const std::string clip = "anim/Bad.anim: ";
    const std::string controller = "anim/Bad.controller: ";
    // Places are written as member names and zero-based indices. In keys [[1, ...], [0.5, ...]]
    // the late 0.5 is the time of the second key, hence tracks[0].keys[1][0]. A length taken from
    // the last key, such as 1e-5, has no member to blame, so its message names only the file. The
    // rotation value 2e38 still fits a float, so it is the limit of 1e+06 that refuses it.
    const std::vector<BadFile> clips = {
        {"misspelt member", R"({"lenght": 1})",
         clip + "lenght: unexpected member; a clip has \"length\", \"loop\", \"tracks\", \"events\""},
        {"no length at all", R"({"loop": true})",
         clip + "a clip lasts more than 0 seconds; give a \"length\" or keys after time 0"},
        {"unknown transform property", R"({"tracks": [{"property": "size", "keys": [[0, 1]]}]})",
         clip + "tracks[0].property: Engine.Transform has no property 'size'; it has \"position\", \"rotation\", "
                "\"scale\""},
        {"unknown component type", R"({"tracks": [{"component": "Tests.Nope", "property": "a", "keys": [[0, 1]]}]})",
         clip + "tracks[0].component: 'Tests.Nope' is not a registered component type"},
        {"malformed property path", R"({"tracks": [{"property": "position.", "keys": [[0, 1]]}]})",
         clip + "tracks[0].property: 'position.': malformed path"},
        {"keys out of order", R"({"tracks": [{"property": "position", "keys": [[1, [0, 0, 0]], [0.5, [1, 1, 1]]]}]})",
         clip + "tracks[0].keys[1][0]: keys are in ascending time; 0.5 comes after 1"},
        {"keys of different widths",
         R"({"tracks": [{"component": "Tests.AnimListener", "property": "anchored", "keys": [[0, [0, 0]], [1, [1, 1, 1]]]}]})",
         clip + "tracks[0].keys[1][1]: expected 2 values like the first key, got 3"},
        {"key that is not a pair", R"({"tracks": [{"property": "scale", "keys": [[0]]}]})",
         clip + "tracks[0].keys[0]: expected [time, value], got an array"},
        {"unknown interpolation",
         R"({"tracks": [{"property": "scale", "interpolation": "cubic", "keys": [[0, [1, 1, 1]]]}]})",
         clip + "tracks[0].interpolation: expected \"linear\" or \"smooth\", got \"cubic\""},
        {"event past the end", R"({"length": 1, "events": [{"time": 2, "call": "Done"}]})",
         clip + "events: the event 'Done' at 2 s comes after the clip's end at 1 s"},
        {"event without a call", R"({"length": 1, "events": [{"time": 0.5}]})",
         clip + "events[0]: an event names the operation it \"call\"s"},
        {"loop too short to play", R"({"length": 1e-30, "loop": true, "events": [{"time": 0, "call": "Ping"}]})",
         clip + "length: a clip lasts from 0.001 to 3600 seconds, not 1e-30"},
        {"length too short from its keys", R"({"tracks": [{"property": "scale", "keys": [[0, 1], [1e-5, 2]]}]})",
         clip + "a clip lasts from 0.001 to 3600 seconds, not 1e-05"},
        {"rotation past any pose", R"({"tracks": [{"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 2e38, 0]]]}]})",
         clip + "tracks[0].keys[1][1][1]: a key's value is within -1e+06 to 1e+06, not 2e+38"},
    };
    // An error in a clip written in place continues the controller's own path, as in
    // states.A.clip.length. The condition 'S <= 1' is read as '<' followed by something that is
    // not a number, so the message speaks of the missing number and not of an unknown operator.
    const std::vector<BadFile> controllers = {
        {"no states", R"({"parameters": {}})",
         controller + "states: expected an object of states by name, at least one"},
        {"unknown parameter type", R"({"parameters": {"Run": "boolean"}, "states": {"A": {"clip": {"length": 1}}}})",
         controller + "parameters.Run: expected \"bool\", \"int\", \"float\", \"trigger\" or a default such as "
                      "{\"float\": 0.5}, got a string \"boolean\""},
        {"missing clip file", R"({"states": {"A": {"clip": "anim/Nope.anim"}}})",
         controller + "states.A.clip: cannot load clip 'anim/Nope.anim': "},
        {"a state with both", R"({"states": {"A": {"speed": 1}}})",
         controller + "states.A: a state plays a \"clip\" or a \"blend\" of \"clips\""},
        {"blend on a bool", R"({"parameters": {"Run": "bool"}, "states": {"A": {"blend": "Run", "clips": []}}})",
         controller + "states.A.blend: a blend follows a float parameter; 'Run' is none"},
        {"falling thresholds",
         R"({"parameters": {"B": "float"}, "states": {"A": {"blend": "B", "clips": [[1, "anim/Bob.anim"], [0, "anim/Bob.anim"]]}}})",
         controller + "states.A.clips[1][0]: a blend's thresholds rise from clip to clip"},
        {"unknown default", R"({"default": "B", "states": {"A": {"clip": "anim/Bob.anim"}}})",
         controller + "default: no state 'B'"},
        {"transition to nowhere",
         R"({"states": {"A": {"clip": "anim/Bob.anim"}}, "transitions": [{"to": "B", "exitTime": 1}]})",
         controller + "transitions[0].to: no state 'B' in this layer"},
        {"transition that always fires",
         R"({"states": {"A": {"clip": "anim/Bob.anim"}}, "transitions": [{"to": "A"}]})",
         controller + "transitions[0]: a transition needs conditions (\"when\") or an \"exitTime\""},
        {"condition on an unknown parameter",
         R"({"states": {"A": {"clip": "anim/Bob.anim"}}, "transitions": [{"to": "A", "when": ["Go"]}]})",
         controller + "transitions[0].when[0]: 'Go': no parameter 'Go'"},
        {"float compared for equality",
         R"({"parameters": {"S": "float"}, "states": {"A": {"clip": "anim/Bob.anim"}}, "transitions": [{"to": "A", "when": ["S == 1"]}]})",
         controller + "transitions[0].when[0]: 'S == 1': a float parameter is tested with > or <"},
        {"condition without its number",
         R"({"parameters": {"S": "float"}, "states": {"A": {"clip": "anim/Bob.anim"}}, "transitions": [{"to": "A", "when": ["S <= 1"]}]})",
         controller + "transitions[0].when[0]: 'S <= 1': expected a number after '<'"},
        {"negated trigger",
         R"({"parameters": {"T": "trigger"}, "states": {"A": {"clip": "anim/Bob.anim"}}, "transitions": [{"to": "A", "when": ["!T"]}]})",
         controller + "transitions[0].when[0]: '!T': a trigger parameter is tested by its name alone"},
        {"layers and states side by side", R"({"layers": [], "states": {}})",
         controller + "states: with \"layers\" each layer has its own states, transitions and default"},
        {"state too fast to play", R"({"states": {"A": {"clip": "anim/Bob.anim", "speed": 1e30}}})",
         controller + "states.A.speed: a state's speed is from 0 to 100, not 1e+30"},
        {"error inside a clip in place", R"({"states": {"A": {"clip": {"length": -1}}}})",
         controller + "states.A.clip.length: a clip lasts more than 0 seconds; give a \"length\" or keys after time 0"},
    };
    // Runs each case of a table against one path, whose extension has to suit the table because
    // LoadAsset is given no type.
    auto check = [&](const std::vector<BadFile>& cases, const std::string& path) {
        for (const BadFile& bad : cases) {
            SCOPED_TRACE(bad.what);
            // Each case overwrites the file of the one before, so a failed load must leave nothing
            // behind for this path, or the next case would see an old result.
            Write(path, bad.text);
            try {
                Resources::LoadAsset(path);
                // Reached only when the load did not throw. The failure is recorded without
                // leaving the loop, so the remaining cases still run.
                ADD_FAILURE() << "loaded";
            } catch (const LoadError& error) {
                // Only the beginning is compared, which leaves room for a reason at the end, as in
                // the missing clip file case. An exception of another type is not caught here and
                // ends the whole test.
                EXPECT_THAT(error.what(), testing::StartsWith(bad.message));
            }
        }
    };
    // These paths must match the prefixes put together at the top of the test, since every
    // expected message starts with one of them.
    check(clips, "anim/Bad.anim");
    check(controllers, "anim/Bad.controller");
}

} // namespace
} // namespace anim_tests
