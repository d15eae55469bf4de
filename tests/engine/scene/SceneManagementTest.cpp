/*
 * Checks how scenes are loaded, unloaded, replaced and searched, and in which order their
 * components are notified. Tests write small scene files, request an operation and step frames
 * through the headless backend, because queued operations complete only when a frame runs;
 * LoadSceneNow and UnloadScene act at once. Watcher components write their notifications to a
 * shared journal, which tests read and empty with TakeJournal. Ticker components keep a routine
 * alive, so the scheduler's routine count shows whether a scene's routines ended with it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/backends/HeadlessBackend.h"
#include "scene/SceneTestSupport.h"
#include "support/Journal.h"

namespace scene_tests {
namespace {

using testing::ElementsAre;
using testing_support::Journal;
using testing_support::TakeJournal;

// On Awake, writes what its partner looks like by then.
class Watcher : public Component {
    ENGINE_OBJECT(Watcher, Component, "Tests.Watcher")
public:
    Ref<Everything> partner;
    // Records the partner's name and count at this very moment, so a reference still unresolved or
    // a field not yet read would show in the journal.
    void Awake() override {
        Journal().push_back(GetName() + ":Awake partner=" +
                            (partner ? partner->GetName() + " count=" + std::to_string(partner->count) : "none"));
    }
    void OnEnable() override { Journal().push_back(GetName() + ":OnEnable"); }
    void OnDestroy() override { Journal().push_back(GetName() + ":OnDestroy"); }
    static void Bind(TypeBuilder<Watcher>& type) { type.Field("partner", &Watcher::partner); }
};

// Counts frames in a routine started when enabled.
class Ticker : public Component {
    ENGINE_OBJECT(Ticker, Component, "Tests.Ticker")
public:
    static inline int ticks = 0;
    void Start() override { StartRoutine(Tick()); }
    Routine Tick() {
        // Never returns by itself, so the routine goes away only when it is stopped from outside,
        // as on the unloading of its scene.
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
};

// Gives the JSON of a scene with one object and one component. Doubled braces are literal braces
// for fmt. Both strings go in unescaped, so they must not contain quotes or backslashes.
std::string OneObject(const std::string& name, const std::string& type = "Tests.Watcher") {
    return fmt::format(R"({{"objects": [{{"name": "{}", "components": [{{"type": "{}"}}]}}]}})", name, type);
}

class SceneManagement : public TempAssets {
protected:
    SceneManagement() {
        RegisterType<Watcher>();
        RegisterType<Ticker>();
        // The journal outlives a single test, so entries left by an earlier one are dropped here.
        TakeJournal();
    }
    // Built after the base class, which owns the app it is bound to, and destroyed before it.
    HeadlessBackend backend{app};
};

// Parent refers to id 2, the Everything component, and Child to id 1, the object that carries it.
// Both forms must lead to the same component, so each line of the journal shows Late with count 5.
TEST_F(SceneManagement, CreationNotificationsSeeEveryReferenceResolvedAndComeInHierarchyOrder) {
    // The watcher comes before the object it refers to, whose fields are read after it was made.
    Scenes({{"scenes/Level.scene", R"({"objects": [
        {"name": "Parent", "components": [{"type": "Tests.Watcher", "fields": {"partner": {"ref": 2}}}],
         "children": [{"name": "Child", "components": [{"type": "Tests.Watcher", "fields": {"partner": {"ref": 1}}}]}]},
        {"id": 1, "name": "Late", "components": [{"id": 2, "type": "Tests.Everything", "fields": {"count": 5}},
                                                 {"type": "Tests.Watcher", "fields": {"partner": {"ref": 1}}}]}]})"}});
    SceneManager::System().LoadSceneNow("Level");
    // Parents come before their children and roots follow file order. Each component gets Awake
    // and OnEnable together before the next one starts.
    EXPECT_THAT(TakeJournal(),
                ElementsAre("Parent:Awake partner=Late count=5", "Parent:OnEnable", "Child:Awake partner=Late count=5",
                            "Child:OnEnable", "Late:Awake partner=Late count=5", "Late:OnEnable"));
}

TEST_F(SceneManagement, ALoadCompletesAtTheStartOfTheNextFrame) {
    Scenes({{"scenes/Menu.scene", OneObject("Menu")}});
    // Only queues the load: until a frame runs, the scene cannot be found and nothing has been
    // notified.
    SceneManager::LoadScene("Menu", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::GetSceneByName("Menu"), nullptr);
    EXPECT_TRUE(TakeJournal().empty());
    backend.RunFrames(1);
    ASSERT_NE(SceneManager::GetSceneByName("Menu"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByPath("scenes/Menu.scene"), SceneManager::GetSceneByName("Menu"));
    EXPECT_THAT(TakeJournal(), ElementsAre("Menu:Awake partner=none", "Menu:OnEnable"));
}

TEST_F(SceneManagement, AsyncLoadIsObservedOverFramesAndAwaitedByRoutines) {
    Scenes({{"scenes/Level.scene", OneObject("Level")}});
    auto* host = SceneObject::Create("Host")->AddComponent<Everything>();
    AsyncOperation op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
    std::vector<std::string> seen;
    // The lambda captures nothing and takes its data as parameters, because a coroutine keeps
    // copies of its parameters while the lambda object itself dies at the end of this statement.
    // The vector is passed by reference and so has to outlive the routine.
    host->StartRoutine([](AsyncOperation operation, std::vector<std::string>& out) -> Routine {
        co_await operation;
        out.push_back(fmt::format("awaited frame={} done={}", Time::FrameCount(), operation.IsDone()));
    }(op, seen));
    host->StartRoutine([](AsyncOperation operation, std::vector<std::string>& out) -> Routine {
        // A named wait: g++ 12 destroys an aggregate temporary awaited in place twice.
        WaitUntil done{[operation] { return operation.IsDone(); }};
        co_await done;
        out.push_back(fmt::format("polled frame={}", Time::FrameCount()));
    }(op, seen));
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(op.Progress(), 0.0f);
    backend.RunFrames(1);
    EXPECT_TRUE(op.IsDone());
    EXPECT_FALSE(op.HasError());
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    // Both ways of waiting go on in the same frame in which the load completes, the awaiting
    // routine first.
    EXPECT_THAT(seen, ElementsAre("awaited frame=1 done=true", "polled frame=1"));
}

TEST_F(SceneManagement, ALevelSizedSceneLoadsAsynchronouslyWithinTwoFrames) {
    std::string objects;
    // The comma is put before every object but the first, which keeps the JSON list valid.
    for (int i = 0; i < 1000; ++i)
        objects += fmt::format(R"({}{{"name": "O{}", "transform": {{"position": [{}, 0, 0]}}, "components": [
            {{"type": "Tests.Everything", "fields": {{"count": {}}}}}, {{"type": "Tests.Ticker"}}]}})",
                               i ? "," : "", i, i, i);
    Scenes({{"scenes/Big.scene", "{\"objects\": [" + objects + "]}"}});
    AsyncOperation op = SceneManager::LoadSceneAsync("Big");
    int frames = 0;
    // The limit of ten frames makes a load that never finishes fail the test instead of hanging
    // it.
    while (!op.IsDone() && frames < 10) {
        backend.RunFrames(1);
        ++frames;
    }
    EXPECT_LE(frames, 2);
    ASSERT_NE(SceneManager::GetSceneByName("Big"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("Big")->RootObjects().size(), 1000u);
}

TEST_F(SceneManagement, SingleLoadReplacesEveryLoadedScene) {
    Scenes(
        {{"scenes/A.scene", OneObject("A")}, {"scenes/B.scene", OneObject("B")}, {"scenes/C.scene", OneObject("C")}});
    // Held as a Ref, which turns false once the object is destroyed; a raw pointer would dangle
    // after the Single load.
    const Ref<SceneObject> boot = SceneObject::Create("Boot");  // in a scene made in code
    SceneManager::LoadScene("A", LoadSceneMode::Additive);
    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    backend.RunFrames(1);
    // Three scenes: the one made in code that holds Boot, plus A and B.
    EXPECT_EQ(SceneManager::SceneCount(), 3);
    TakeJournal();
    SceneManager::LoadScene("C", LoadSceneMode::Single);
    backend.RunFrames(1);
    ASSERT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0).Name(), "C");
    EXPECT_EQ(&SceneManager::GetActiveScene(), &SceneManager::GetSceneAt(0));
    // The old scenes are torn down in load order before anything in the new one wakes up.
    EXPECT_THAT(TakeJournal(), ElementsAre("A:OnDestroy", "B:OnDestroy", "C:Awake partner=none", "C:OnEnable"));
    EXPECT_FALSE(boot);
}

TEST_F(SceneManagement, AnUnloadAndReloadOfOnePathFindsOnlyTheNewScene) {
    Scenes({{"scenes/Level.scene", OneObject("Runner", "Tests.Ticker")}});
    SceneManager::System().LoadSceneNow("Level", LoadSceneMode::Additive);
    // The number is kept instead of the pointer, since the old scene is gone by the time the two
    // are compared.
    const int oldHandle = SceneManager::GetSceneByName("Level")->Handle();
    backend.RunFrames(2);
    AsyncOperation unload = SceneManager::UnloadSceneAsync("scenes/Level.scene");
    AsyncOperation reload = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::GetSceneByName("Level"), nullptr) << "the old one is on its way out";
    // Taken while the unload is still pending. One scene leaves and one arrives, so the count + 1
    // below holds only if the leaving scene is already left out here.
    const int count = SceneManager::SceneCount();
    backend.RunFrames(1);
    EXPECT_TRUE(unload.IsDone());
    EXPECT_TRUE(reload.IsDone());
    Scene* found = SceneManager::GetSceneByPath("scenes/Level.scene");
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found->Handle(), oldHandle);
    EXPECT_EQ(SceneManager::SceneCount(), count + 1);
    int levels = 0;
    for (int i = 0; i < SceneManager::SceneCount(); ++i) levels += SceneManager::GetSceneAt(i).Name() == "Level";
    EXPECT_EQ(levels, 1);
    // The new Ticker has started its routine within the same frame; a count of 2 would mean the
    // old one still runs.
    EXPECT_EQ(app.GetScheduler().RoutineCount(), 1u) << "the old scene's routine stopped with it";
}

TEST_F(SceneManagement, ImmediateUnloadDestroysWithNotificationsAndStopsRoutines) {
    Scenes({{"scenes/Level.scene",
             R"({"objects": [{"name": "W", "components": [{"type": "Tests.Watcher"}, {"type": "Tests.Ticker"}]}]})"}});
    SceneManager::System().LoadSceneNow("Level", LoadSceneMode::Additive);
    backend.RunFrames(1);
    ASSERT_EQ(app.GetScheduler().RoutineCount(), 1u);
    TakeJournal();
    SceneManager::UnloadScene("Level");
    // Only the Watcher writes to the journal; what became of the Ticker shows in the routine count
    // instead.
    EXPECT_THAT(TakeJournal(), ElementsAre("W:OnDestroy"));
    EXPECT_EQ(app.GetScheduler().RoutineCount(), 0u);
    EXPECT_EQ(SceneManager::GetSceneByName("Level"), nullptr);
    // The immediate form reports a scene that is not loaded by throwing, whereas UnloadSceneAsync
    // returns a finished operation that carries the error.
    EXPECT_THROW(SceneManager::UnloadScene("Level"), std::invalid_argument);
}

TEST_F(SceneManagement, FailingOperationsAreDoneWithTheirErrorLogged) {
    LogCapture log;
    Scenes({{"scenes/Level.scene", OneObject("Level")}});
    AsyncOperation missing = SceneManager::LoadSceneAsync("Nowhere");
    // No frame has run: an operation that cannot start is done at once, so code waiting for it
    // does not wait forever.
    EXPECT_TRUE(missing.IsDone());
    EXPECT_EQ(missing.Error(), "Scene 'Nowhere' is not in the build list (build.json)");
    // Level is in the build list but was never loaded, which is what makes the unload fail.
    AsyncOperation unload = SceneManager::UnloadSceneAsync("Level");
    EXPECT_TRUE(unload.IsDone());
    EXPECT_EQ(unload.Error(), "Cannot unload scene 'Level': no loaded scene has that name or path");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not in the build list"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot unload scene 'Level'"));
}

TEST_F(SceneManagement, ObjectsMoveBetweenScenesAndTheActiveSceneCanBeChosen) {
    Scenes({{"scenes/A.scene", OneObject("A")}, {"scenes/B.scene", OneObject("B")}});
    Scene& a = SceneManager::System().LoadSceneNow("A");
    Scene& b = SceneManager::System().LoadSceneNow("B", LoadSceneMode::Additive);
    // Loading B additively must not take the active role away from A; only the explicit call below
    // does that.
    EXPECT_EQ(&SceneManager::GetActiveScene(), &a);
    SceneManager::SetActiveScene(b);
    SceneObject* made = SceneObject::Create("Made");
    EXPECT_EQ(&made->GetScene(), &b) << "new objects go into the active scene";
    SceneObject* child = SceneObject::Create("Child", made->GetTransform());
    SceneManager::MoveObjectToScene(*made, a);
    EXPECT_EQ(&made->GetScene(), &a);
    EXPECT_EQ(&child->GetScene(), &a);
    EXPECT_EQ(a.RootObjects().back(), made);
    // Only root objects may move. Moving a child alone would leave it in another scene than its
    // parent.
    EXPECT_THROW(SceneManager::MoveObjectToScene(*child, b), std::invalid_argument);
    const Ref<SceneObject> moved(child);
    // Child was created in B, so its end here shows that it now belongs to A.
    SceneManager::UnloadScene(a);
    EXPECT_FALSE(moved) << "moved objects go with their new scene";
}

// The list comes from build.json without any call to SetBuildList. Scenes are looked up by bare
// name as well as by path, so two paths that both end in Menu would be ambiguous and are refused.
TEST_F(SceneManagement, TheBuildListIsReadFromBuildJsonAndNamesMustBeUnique) {
    Write("scenes/Menu.scene", OneObject("Menu"));
    Write("build.json", R"({"scenes": ["scenes/Menu.scene"]})");
    EXPECT_EQ(SceneManager::System().BuildList(), std::vector<std::string>{"scenes/Menu.scene"});
    EXPECT_EQ(SceneManager::System().BuildPath("Menu"), "scenes/Menu.scene");
    EXPECT_EQ(SceneManager::System().BuildPath("./scenes//Menu.scene"), "scenes/Menu.scene");
    EXPECT_THROW(SceneManager::SetBuildList({"a/Menu.scene", "b/Menu.scene"}), LoadError);
}

} // namespace
} // namespace scene_tests
