/*
 * Checks the pass in which ZKBehaviour::Initialize notifies the level components of the loaded
 * scenes. Probes with chosen priorities write their names to a shared journal when called, and the
 * tests compare that journal with the expected order. Other tests let a probe throw, destroy
 * another probe or register an event handler during the pass. The journal and the log switch are
 * static state, so the fixture empties the one at its start and turns the other off at its end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runtime/App.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/scene/LevelRoot.h"
#include "quorvel/core/scene/ZKBehaviour.h"
#include "support/Journal.h"

using engine::SceneObject;
using Quorvel::Managers::Game::ZKBehaviour;
using Quorvel::Managers::Game::ZKBehaviourComparer;
using Quorvel::Managers::Scene::LevelRoot;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::Journal;
using testing_support::TakeJournal;

namespace {

// Writes "<object name>" to the journal when notified, then runs `onNotified`.
class Probe : public ZKBehaviour {
    ENGINE_OBJECT(Probe, ZKBehaviour, "Tests.Scene.Probe")
public:
    void OnSceneLoadComplete() override {
        // The name is written before the action runs, so a probe whose action throws still appears
        // in the journal.
        Journal().push_back(GetName());
        if (onNotified) onNotified();
    }
    std::function<void()> onNotified;
};

Probe* MakeProbe(const std::string& name, int priority, engine::Transform* parent = nullptr) {
    SceneObject* object = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
    Probe* probe = object->AddComponent<Probe>();
    // The priority is set after the component exists, so the pass has to read it when it runs and
    // not when the component is added.
    probe->priorityLevel = priority;
    return probe;
}

class LevelComponents : public testing::Test {
protected:
    LevelComponents() { TakeJournal(); }
    ~LevelComponents() override { ZKBehaviour::setLog(false); }

    engine::App app;
};

TEST_F(LevelComponents, AreNotifiedInAscendingPriority) {
    MakeProbe("five", 5);
    MakeProbe("minusOne", -1);
    MakeProbe("three", 3);
    ZKBehaviour::Initialize();
    EXPECT_THAT(TakeJournal(), ElementsAre("minusOne", "three", "five"));
}

// Three probes share priority 1, so the sort must be stable: once "first" has moved to the front,
// the others have to stay in the order of the hierarchy, a parent before its child.
TEST_F(LevelComponents, EqualPrioritiesKeepTheirHierarchyOrder) {
    Probe* root = MakeProbe("root", 1);
    MakeProbe("child", 1, &root->GetTransform());
    MakeProbe("first", 0);
    MakeProbe("sibling", 1);
    ZKBehaviour::Initialize();
    EXPECT_THAT(TakeJournal(), ElementsAre("first", "root", "child", "sibling"));
}

// The search must include what is switched off. Here that means an inactive object, the child
// below it and a disabled component, still sorted 1, 2, 3.
TEST_F(LevelComponents, InactiveObjectsAndDisabledComponentsAreNotifiedToo) {
    Probe* parent = MakeProbe("inactiveParent", 2);
    MakeProbe("underInactive", 3, &parent->GetTransform());
    parent->GetSceneObject().SetActive(false);
    MakeProbe("disabled", 1)->SetEnabled(false);
    ZKBehaviour::Initialize();
    EXPECT_THAT(TakeJournal(), ElementsAre("disabled", "inactiveParent", "underInactive"));
}

TEST_F(LevelComponents, AreFoundAcrossEveryLoadedScene) {
    engine::Scene& level = app.GetWorld().CreateScene("Level");
    // The two probes lie in different scenes, yet one sorted list covers both, so priority 0 comes
    // before 1 whatever the scene.
    SceneObject::Create("inLevel", &level)->AddComponent<Probe>()->priorityLevel = 0;
    MakeProbe("inManager", 1);
    ZKBehaviour::Initialize();
    EXPECT_THAT(TakeJournal(), ElementsAre("inLevel", "inManager"));
}

TEST_F(LevelComponents, WithNoneLoadedNothingIsNotified) {
    Probe* old = MakeProbe("oldLevel", 0);
    ZKBehaviour::Initialize();
    // The first pass has seen this probe, and now it is gone. A list kept from that pass would
    // show up below as a journal entry or a log line.
    engine::Object::DestroyImmediate(&old->GetSceneObject());
    TakeJournal();

    engine::LogCapture log;
    ZKBehaviour::setLog(true);
    ZKBehaviour::Initialize();
    EXPECT_THAT(TakeJournal(), IsEmpty());
    EXPECT_THAT(log.Texts(), IsEmpty());
}

TEST_F(LevelComponents, TheLogSwitchWritesOneLineBeforeEachNotification) {
    Probe* probe = MakeProbe("Root", 2);
    probe->onNotified = [] { Journal().push_back("notified"); };
    engine::LogCapture log;
    ZKBehaviour::Initialize();
    EXPECT_THAT(log.Texts(), IsEmpty());

    ZKBehaviour::setLog(true);
    int linesAtNotification = -1;
    // Counts the lines at the moment of the call. The pass with the switch off wrote none, so 1
    // means that the line for this probe came before its notification.
    probe->onNotified = [&] { linesAtNotification = static_cast<int>(log.Lines().size()); };
    ZKBehaviour::Initialize();
    EXPECT_THAT(log.Texts(engine::LogLevel::Info), ElementsAre("Initializing :... Root (Tests.Scene.Probe)-Priority:2"));
    EXPECT_EQ(linesAtNotification, 1);
}

TEST_F(LevelComponents, AFailingNotificationEndsThePass) {
    MakeProbe("first", 0);
    MakeProbe("failing", 1)->onNotified = [] { throw std::runtime_error("missing collaborator"); };
    MakeProbe("last", 2);
    EXPECT_THROW(ZKBehaviour::Initialize(), std::runtime_error);
    // The exception leaves Initialize uncaught, so "last" with priority 2 is never reached, while
    // "first" keeps its notification.
    EXPECT_THAT(TakeJournal(), ElementsAre("first", "failing"));
}

TEST_F(LevelComponents, AComponentDestroyedByAnEarlierOneIsNotCalled) {
    Probe* victim = MakeProbe("victim", 5);
    // The victim has priority 5 and is destroyed at priority 0, when the pass is already under
    // way. The pass must check that each component is still alive before calling it, then go on to
    // the survivor.
    MakeProbe("destroyer", 0)->onNotified = [victim] { engine::Object::DestroyImmediate(&victim->GetSceneObject()); };
    MakeProbe("survivor", 9);
    ZKBehaviour::Initialize();
    EXPECT_THAT(TakeJournal(), ElementsAre("destroyer", "survivor"));
}

TEST_F(LevelComponents, ThePriorityTravelsWithAClonedTemplate) {
    Probe* original = MakeProbe("template", 7);
    SceneObject* clone = app.GetWorld().Clone(original->GetSceneObject());
    EXPECT_EQ(clone->GetComponent<Probe>()->priorityLevel, 7);
}

TEST_F(LevelComponents, HandlersRegisteredWithAutoUnregisterGoWithTheirLevel) {
    using namespace Quorvel::Managers::Events;
    EventManager bus;
    bus.Initialize();
    int fails = 0;
    Probe* scale = MakeProbe("scale", 0);
    scale->onNotified = [&] {
        // The final true asks for automatic unregistering. The handler counts the first LevelFail,
        // is dropped by LevelFinish and misses the second LevelFail, which leaves the count at 1.
        bus.Register(EventTypes::LevelFail, EventHandler::Named(*scale, "LevelFail", [&](EventArgs*) { ++fails; }), true);
    };
    ZKBehaviour::Initialize();
    bus.InvokeEvent(EventTypes::LevelFail);
    bus.InvokeEvent(EventTypes::LevelFinish);
    bus.InvokeEvent(EventTypes::LevelFail);
    EXPECT_EQ(fails, 1);
}

TEST(ZKBehaviourOrder, ComparerGivesTheSignOfThePriorityDifference) {
    engine::App app;
    Probe* low = MakeProbe("low", -3);
    Probe* high = MakeProbe("high", 8);
    Probe* same = MakeProbe("same", 8);
    const ZKBehaviourComparer comparer;
    // The priorities 8 and -3 differ by 11, but the result is the sign 1 and not the difference.
    EXPECT_EQ(comparer.Compare(*high, *low), 1);
    EXPECT_EQ(comparer.Compare(*low, *high), -1);
    EXPECT_EQ(comparer.Compare(*high, *same), 0);
}

TEST(LevelRootTest, LogsTheLevelItStartsAndIsALevelComponent) {
    engine::App app;
    SceneObject::Create("Level 3")->AddComponent<LevelRoot>();
    engine::LogCapture log;
    ZKBehaviour::Initialize();
    // Only one Info line may appear, so the log switch must be off here. There is no fixture in
    // this test to reset it, and the match is on the exact text, spelling included.
    EXPECT_THAT(log.Texts(engine::LogLevel::Info), ElementsAre("Initalized Level: Level 3"));
}

} // namespace
