/*
 * Feeds broken scenes, assets and templates to the loader and compares the whole error text, then
 * checks that nothing of the failed load stays behind. A table holds one broken input a row, and
 * small helpers build its scene texts and the paths expected in the messages. One loop writes each
 * row's files, starts a load, steps a frame and compares the error, the log, the scene count and
 * the components in the world. The other tests cover the depth limit, assets that point at each
 * other, scenes that are not in the build list, and scenes already loaded when a load fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backends/HeadlessBackend.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"
#include "scene/SceneTestSupport.h"

namespace scene_tests {
namespace {

struct BadInput {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // besides the scene
    std::string scene;                                       // scenes/Bad.scene's text
    std::string message;                                     // the operation's whole error
};

// Puts the given fields on the second of two objects. The first is valid, so a loader that kept
// what it had read before the error would leave a component behind for the test to find. The
// faulty place is therefore objects[1].components[0], as kField spells out.
std::string Component(const std::string& fields) {
    return R"({"objects": [{"name": "Ok", "components": [{"type": "Tests.Everything"}]},
                           {"name": "Bad", "components": [{"type": "Tests.Everything", "fields": )" +
           fields + "}]}]}";
}

// A scene of one chain of `levels` objects whose last is `innermost`.
std::string Chain(int levels, const std::string& innermost = R"({"name": "Leaf"})") {
    // Wraps from the inside outwards, so `innermost` ends up at depth `levels`; with 1 it is the
    // root itself. Each object costs two levels of JSON nesting, its braces and its children
    // array, so 257 objects need about 515 levels. That stays below the reader's limit of 1000,
    // and the hierarchy limit is the one that answers.
    std::string text = innermost;
    for (int i = 1; i < levels; ++i) text = R"({"name": "Link", "children": [)" + text + "]}";
    return R"({"objects": [)" + text + "]}";
}

// "objects[0].children[0]..." down to the object at `depth`.
std::string ChainPath(int depth) {
    // Depth counts from 1: ChainPath(1) is "objects[0]", ChainPath(3) is
    // "objects[0].children[0].children[0]".
    std::string path = "objects[0]";
    for (int i = 1; i < depth; ++i) path += ".children[0]";
    return path;
}

// What each expected message opens with: the operation that failed, then the file at fault. When
// the fault lies in a file the scene refers to, the place in the scene comes first and the inner
// file with its own place follows, one link after the other, as the rows with broken assets and
// looping templates show.
const std::string kFailed = "Loading scene 'scenes/Bad.scene' failed: scenes/Bad.scene: ";
// Built from kFailed, so it has to stay below it: constants in one file are set up from top to
// bottom.
const std::string kField = kFailed + "objects[1].components[0].fields.";

// The rows go from the text itself through types, fields and numbers to references, callbacks and
// templates. They run one after the other in the same app, so a row that needs a file should give
// it a path of its own, as T.template and T2.template do. A row whose type refuses the value after
// loading names only the component, since by then no single field is being read.
const std::vector<BadInput>& Cases() {
    static const std::vector<BadInput> cases = {
        {"malformed JSON",
         {},
         "{\"objects\": [\n  {\"name\": \"A\",,}\n]}",
         kFailed + "line 2, column 16: malformed JSON: syntax error while parsing object key - unexpected ','; "
                   "expected string literal"},
        {"not a scene", {}, "[1, 2]", kFailed + "expected a scene object {\"objects\": [...]}, got an array of 2 elements"},
        {"unknown type",
         {},
         R"({"objects": [{"name": "A", "components": [{"type": "Tests.Nope"}]}]})",
         kFailed + "objects[0].components[0].type: unknown type 'Tests.Nope'"},
        {"not a component type",
         {},
         R"({"objects": [{"name": "A", "components": [{"type": "Tests.Settings"}]}]})",
         kFailed + "objects[0].components[0].type: 'Tests.Settings' is not a component type that can be added"},
        {"misspelt member",
         {},
         R"({"objects": [{"nmae": "A"}]})",
         kFailed +
             "objects[0].nmae: unexpected member; an object has \"id\", \"name\", \"tag\", \"layer\", \"active\", "
             "\"transform\", \"components\", \"children\""},
        {"unknown field", {}, Component(R"({"sped": 1})"), kField + "sped: Tests.Everything has no field 'sped'"},
        {"field of the wrong type",
         {},
         Component(R"({"speed": "fast"})"),
         kField + "speed: expected a number, got a string \"fast\""},
        {"integer field given a fraction",
         {},
         Component(R"({"count": 1.5})"),
         kField + "count: expected an integer, got a number 1.5"},
        {"unknown enum name",
         {},
         Component(R"({"flavor": "Salty"})"),
         kField + "flavor: expected one of Plain, Sweet, Sour, got a string \"Salty\""},
        {"vector of the wrong size",
         {},
         Component(R"({"v3": [1, 2]})"),
         kField + "v3: expected an array [x, y, z] (3 numbers), got an array of 2 elements"},
        {"integer vector of the wrong size",
         {},
         Component(R"({"i2": [1, 2, 3, 4]})"),
         kField + "i2: expected an array [x, y] (2 integers), got an array of 4 elements"},
        {"rotation of the wrong size",
         {},
         Component(R"({"turn": []})"),
         kField + "turn: expected Euler angles in degrees [x, y, z] (3 numbers), got an empty array"},
        {"number past the range of any number",
         {},
         Component(R"({"speed": 1e400})"),
         kField + "speed: 1e400 is out of the range of a number"},
        {"number past the range of a float",
         {},
         Component(R"({"speed": -1e300})"),
         kField + "speed: -1e+300 is out of the range of a float"},
        {"integer past the range of an int",
         {},
         Component(R"({"count": 2147483648})"),
         kField + "count: 2147483648 is out of range (-2147483648 to 2147483647)"},
        {"integer past the range of a 64-bit int",
         {},
         Component(R"({"big": 9223372036854775808})"),
         kField + "big: 9223372036854775808 is out of range (-9223372036854775808 to 9223372036854775807)"},
        {"nesting past the reader's depth",
         {},
         Component(R"({"numbers": )" + std::string(1000, '[') + std::string(1000, ']') + "}"),
         kFailed + "objects[1].components[0].fields.numbers[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]"
                   "[0][0][0][0][0][0][0]... (3021 bytes): nested deeper than 1000 arrays and objects"},
        {"array of the wrong size",
         {},
         Component(R"({"triple": [1, 2]})"),
         kField + "triple: expected an array of 3 elements, got 2"},
        {"element of the wrong type",
         {},
         Component(R"({"numbers": [1, "two"]})"),
         kField + "numbers[1]: expected an integer, got a string \"two\""},
        {"record field of the wrong type",
         {},
         Component(R"({"entries": [{"key": 3}]})"),
         kField + "entries[0].key: expected a string, got an integer 3"},
        {"missing asset",
         {},
         Component(R"({"settings": {"asset": "Managers/Missing.asset"}})"),
         kField + "settings: cannot load asset 'Managers/Missing.asset': Managers/Missing.asset: cannot read the file "
                  "(missing or not readable)"},
        {"asset of the wrong type",
         {{"Managers/Other.asset", R"({"type": "Tests.OtherSettings"})"}},
         Component(R"({"settings": {"asset": "Managers/Other.asset"}})"),
         kField + "settings: expected a reference to Tests.Settings, got Other (Tests.OtherSettings)"},
        {"bad asset behind a reference",
         {{"Managers/Broken.asset", R"({"type": "Tests.Settings", "fields": {"delay": true}})"}},
         Component(R"({"settings": {"asset": "Managers/Broken.asset"}})"),
         kField +
             "settings: cannot load asset 'Managers/Broken.asset': Managers/Broken.asset: fields.delay: expected a "
             "number, got a boolean true"},
        {"asset path leaving the assets folder",
         {},
         Component(R"({"settings": {"asset": "../secret.asset"}})"),
         kField + "settings: cannot load asset '../secret.asset': Asset path '../secret.asset' leaves the assets "
                  "folder with '..'"},
        {"absolute asset path",
         {},
         Component(R"({"settings": {"asset": "/etc/passwd"}})"),
         kField + "settings: cannot load asset '/etc/passwd': Asset path '/etc/passwd' is absolute; paths are relative "
                  "to the "
                  "assets folder"},
        {"missing object",
         {},
         Component(R"({"object": {"ref": 42}})"),
         kField + "object: no object or component with id 42 in this file"},
        {"reference of the wrong type",
         {},
         R"({"objects": [{"id": 1, "name": "Plain"}, {"name": "Bad", "components": [{"type": "Tests.Everything", "fields": {"other": {"ref": 1}}}]}]})",
         kField + "other: expected a reference to Tests.Everything, got Plain (Engine.SceneObject)"},
        {"id used twice",
         {},
         R"({"objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})",
         kFailed + "objects[1].id: id 1 is used twice in this file"},
        {"callback to a missing operation",
         {},
         R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Tests.Everything", "fields": {"onDone": [{"target": {"ref": 1}, "method": "Fly"}]}}]}]})",
         kFailed + "objects[0].components[0].fields.onDone[0].method: Engine.SceneObject has no operation 'Fly'"},
        {"callback argument of the wrong type",
         {},
         R"({"objects": [{"name": "A", "components": [{"id": 2, "type": "Tests.Everything", "fields": {"onDone": [{"target": {"ref": 2}, "method": "Add", "argument": "x"}]}}]}]})",
         kFailed + "objects[0].components[0].fields.onDone[0].argument: expected an integer, got a string \"x\""},
        {"value its type refuses once loaded",
         {},
         Component(R"({"indices": [3, 120]})"),
         kFailed + "objects[1].components[0]: index 120 is past the last vertex (99)"},
        {"map of the wrong shape",
         {},
         Component(R"({"colors": ["red"]})"),
         kField + "colors: expected an object of values by name, got an array of 1 element"},
        {"layer out of range",
         {},
         R"({"objects": [{"name": "A", "layer": 40}]})",
         kFailed + "objects[0].layer: A layer must be in 0..31, got 40"},
        {"missing template",
         {},
         R"({"objects": [{"template": "templates/None.template"}]})",
         kFailed + "objects[0].template: cannot load template 'templates/None.template': templates/None.template: "
                   "cannot read "
                   "the file (missing or not readable)"},
        {"override of a missing component",
         {{"templates/T.template", R"({"object": {"name": "T"}})"}},
         R"({"objects": [{"template": "templates/T.template", "overrides": {"components[3].fields.count": 1}}]})",
         kFailed + "objects[0].overrides[components[3].fields.count]: 'T' has no component 3"},
        {"override of a value of the wrong type",
         {{"templates/T2.template", R"({"object": {"name": "T", "components": [{"type": "Tests.Everything"}]}})"}},
         R"({"objects": [{"template": "templates/T2.template", "overrides": {"components[0].fields.count": "many"}}]})",
         kFailed + "objects[0].overrides[components[0].fields.count]: expected an integer, got a string \"many\""},
        {"hierarchy deeper than the limit",
         {},
         Chain(kMaxHierarchyDepth + 1),
         kFailed + ChainPath(kMaxHierarchyDepth + 1) + ": the hierarchy is deeper than 256 objects"},
        {"template placed where it makes the hierarchy too deep",
         {{"templates/Two.template", R"({"object": {"name": "T", "children": [{"name": "Inner"}]}})"}},
         Chain(kMaxHierarchyDepth, R"({"template": "templates/Two.template"})"),
         kFailed + ChainPath(kMaxHierarchyDepth) +
             ".template: placing 'templates/Two.template' here makes the hierarchy deeper than 256 objects"},
        {"template that places itself",
         {{"templates/Loop.template",
           R"({"object": {"name": "L", "children": [{"template": "templates/Loop.template"}]}})"}},
         R"({"objects": [{"template": "templates/Loop.template"}]})",
         kFailed + "objects[0].template: cannot load template 'templates/Loop.template': templates/Loop.template: "
                   "object.children[0].template: cannot load template 'templates/Loop.template': "
                   "templates/Loop.template: the "
                   "template places itself (templates/Loop.template -> templates/Loop.template)"},
    };
    // Built on the first call, when the constants above are ready, and kept to the end of the
    // program, so the reference stays valid.
    return cases;
}

class BadInputs : public TempAssets {
protected:
    // Base classes are built before members, so the temporary assets are set up by the time the
    // backend takes the app.
    HeadlessBackend backend{app};
};

TEST_F(BadInputs, EachEndsTheLoadWithAnErrorNamingFilePlaceAndExpectationAndLoadsNothing) {
    for (const BadInput& input : Cases()) {
        SCOPED_TRACE(input.what);
        // The files a row refers to have to be on disk before the load starts, because the scene's
        // references are followed while it loads.
        for (const auto& [path, text] : input.files) Write(path, text);
        Scenes({{"scenes/Bad.scene", input.scene}});
        // Compared with the count after the load, so the check holds whatever number of scenes the
        // app begins with.
        const int scenes = SceneManager::SceneCount();
        // A new capture for each row, so a message logged for an earlier row can't satisfy this
        // one.
        LogCapture log;
        AsyncOperation op = SceneManager::LoadSceneAsync("Bad", LoadSceneMode::Additive);
        // One frame is enough for the load to be done, with the error as its result; a bad file is
        // not thrown at whoever steps the frames.
        backend.RunFrames(1);
        EXPECT_TRUE(op.IsDone());
        // The whole text is compared, so a change to any wording in the loader means changing the
        // rows here too.
        EXPECT_EQ(op.Error(), input.message);
        EXPECT_TRUE(log.Contains(LogLevel::Error, input.message));
        EXPECT_EQ(SceneManager::SceneCount(), scenes);
        EXPECT_TRUE(app.GetWorld().FindObjectsOfType<Everything>(true).empty());
    }
}

TEST_F(BadInputs, AHierarchyAtTheDepthLimitLoads) {
    Write("templates/Two.template", R"({"object": {"name": "T", "children": [{"name": "Inner"}]}})");
    // Both scenes end exactly at the limit of 256. Plain is a chain of 256 objects. Placed has
    // 255, the last being the template's root, and the template's child makes 256. One more level
    // in either gives the two depth errors in the table.
    Scenes({{"scenes/Plain.scene", Chain(kMaxHierarchyDepth)},
            {"scenes/Placed.scene", Chain(kMaxHierarchyDepth - 1, R"({"template": "templates/Two.template"})")}});
    for (const char* name : {"Plain", "Placed"}) {
        SCOPED_TRACE(name);
        // Loads within the call, with no frame to step, and hands back the scene.
        Scene& scene = SceneManager::System().LoadSceneNow(name, LoadSceneMode::Additive);
        const Transform* at = &scene.RootObjects().at(0)->GetTransform();
        // Starts at 1 because the root counts as a level. Each step down to the first child adds
        // one, so a chain of three objects gives 3.
        int depth = 1;
        for (; at->ChildCount() > 0; ++depth) at = &at->GetChild(0);
        EXPECT_EQ(depth, kMaxHierarchyDepth);
    }
}

TEST_F(BadInputs, AFailedAssetLoadFreesWhatItLoadedOnTheWay) {
    // A points at B and B points back at A, and A also has a delay that is not a number. Loading A
    // brings in B, then fails on the delay. B must not stay loaded on its own, as its reference
    // would lead to an asset that never finished.
    Write("Managers/A.asset",
          R"({"type": "Tests.Settings", "fields": {"next": {"asset": "Managers/B.asset"}, "delay": "x"}})");
    Write("Managers/B.asset", R"({"type": "Tests.Settings", "fields": {"next": {"asset": "Managers/A.asset"}}})");
    // Taken before the first load, so the equal counts afterwards mean that both A and B are gone.
    const std::size_t assets = Asset::Count();
    EXPECT_THROW(Resources::Load<Settings>("Managers/A.asset"), LoadError);
    EXPECT_EQ(Asset::Count(), assets) << "B, loaded for A, went with it: it pointed at the failed A";
    // Starting from B reaches the same fault by the other way round: B needs A, A is read again
    // and its delay is refused again.
    EXPECT_THROW(Resources::Load<Settings>("Managers/B.asset"), LoadError) << "and loading B again finds A broken";
    EXPECT_EQ(Asset::Count(), assets);
}

TEST_F(BadInputs, ASceneOutsideTheBuildListIsReportedAtOnce) {
    Scenes({{"scenes/Good.scene", R"({"objects": []})"}});
    LogCapture log;
    AsyncOperation op = SceneManager::LoadSceneAsync("scenes/Other.scene");
    // Done before any frame has run, unlike a load that fails on the file's contents, which the
    // table's loop steps a frame for.
    EXPECT_TRUE(op.IsDone());
    EXPECT_EQ(op.Error(), "Scene 'scenes/Other.scene' is not in the build list (build.json)");
    // This call is checked through the log, not through an operation. The message repeats the name
    // just as it was given, here the short one and above the full path.
    SceneManager::LoadScene("Other");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Other' is not in the build list (build.json)"));
}

TEST_F(BadInputs, AFailedSingleLoadLeavesTheLoadedScenesAlone) {
    // The second scene is cut off after its first brace, so it is in the build list but can't be
    // read.
    Scenes({{"scenes/Good.scene", R"({"objects": [{"name": "Kept"}]})"}, {"scenes/Bad.scene", "{"}});
    SceneManager::System().LoadSceneNow("Good");
    LogCapture log;
    // A single load takes the place of the scenes already there. The old ones may go only once the
    // new one has been read, or a bad file would leave the app with no scene at all.
    SceneManager::LoadScene("Bad", LoadSceneMode::Single);
    backend.RunFrames(1);
    // Stops the test if the scene is gone, since the lines below ask for the scene at index 0.
    ASSERT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0).Name(), "Good");
    // The scene keeps its one object as well as its name, so it was not emptied on the way.
    EXPECT_EQ(SceneManager::GetSceneAt(0).RootObjects().size(), 1u);
}

} // namespace
} // namespace scene_tests
