/*
 * Steps an app frame by frame and checks which component callbacks run and in what order. Recorder
 * components note each callback in a journal as "name:callback", and TakeJournal hands over the
 * entries gathered since it was last called, so the place of each call decides which steps an
 * expectation covers. Destroyer and Thrower cause trouble from inside Update, to show what a frame
 * does when objects vanish or fail halfway through. EditTool is a Recorder marked to run while the
 * app is in editing mode.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "support/Journal.h"

using engine::Object;
using engine::SceneObject;
using testing::ElementsAre;
using testing_support::Recorder;
using testing_support::TakeJournal;

namespace {

class Lifecycle : public testing::Test {
protected:
    // The journal outlives the fixture, so entries left by an earlier test, for example while its
    // app was torn down, are dropped here.
    Lifecycle() { TakeJournal(); }
    void Frame() { app.Frame(1.0 / 60.0); }

    engine::App app;
};

// Destroys another object from inside its own Update, deferred or at once.
class Destroyer : public engine::Component {
    ENGINE_OBJECT(Destroyer, engine::Component, "Tests.Destroyer")
public:
    void Update() override {
        if (!victim) return;
        if (immediate)
            Object::DestroyImmediate(victim);
        else
            Object::Destroy(victim);
        // Makes the destroyer act once. After DestroyImmediate the pointer would also dangle, and
        // the next Update would use it again.
        victim = nullptr;
    }
    SceneObject* victim = nullptr;
    bool immediate = false;
};

class Thrower : public engine::Component {
    ENGINE_OBJECT(Thrower, engine::Component, "Tests.Thrower")
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(Lifecycle, NotificationsFollowTheEngineOrder) {
    SceneObject* object = SceneObject::Create("A");
    object->AddComponent<Recorder>();
    EXPECT_THAT(TakeJournal(), ElementsAre("A:Awake", "A:OnEnable"));

    Frame();  // 1/60 s is less than a fixed step: no FixedUpdate yet
    EXPECT_THAT(TakeJournal(), ElementsAre("A:Start", "A:Update", "A:LateUpdate"));
    // Two frames add up to 1/30 s, enough for one fixed step, and that step runs ahead of Update.
    Frame();
    EXPECT_THAT(TakeJournal(), ElementsAre("A:FixedUpdate", "A:Update", "A:LateUpdate"));

    object->SetActive(false);
    // A frame passes while the object is inactive; the expectation below shows that it adds no
    // entry.
    Frame();
    object->SetActive(true);
    EXPECT_THAT(TakeJournal(), ElementsAre("A:OnDisable", "A:OnEnable"));

    Object::Destroy(object);
    EXPECT_TRUE(TakeJournal().empty()) << "destruction waits for the end of the frame";
    Frame();
    // The object still gets its normal callbacks in its last frame, so only the final two entries
    // are compared.
    const auto journal = TakeJournal();
    ASSERT_GE(journal.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(journal.end() - 2, journal.end()), ElementsAre("A:OnDisable", "A:OnDestroy"));
}

TEST_F(Lifecycle, ComponentsOfInactiveObjectsWaitForActivation) {
    SceneObject* parent = SceneObject::Create("P");
    SceneObject* child = SceneObject::Create("C", parent->GetTransform());
    parent->SetActive(false);
    // The child's component is added first, yet on activation the parent is told first: the order
    // follows the hierarchy, and each object gets Awake and OnEnable before the next has its turn.
    child->AddComponent<Recorder>();
    parent->AddComponent<Recorder>();
    Frame();
    EXPECT_TRUE(TakeJournal().empty());

    parent->SetActive(true);
    EXPECT_THAT(TakeJournal(), ElementsAre("P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable"));

    // The child's own switch is now off, so the parent's two changes below produce entries for P
    // alone.
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_THAT(TakeJournal(), ElementsAre("C:OnDisable", "P:OnDisable", "P:OnEnable"))
        << "a child inactive itself stays off when its parent comes back";
    EXPECT_FALSE(child->ActiveInHierarchy());
}

TEST_F(Lifecycle, StartRunsOnceAndOnlyWhileEnabled) {
    auto* recorder = SceneObject::Create("A")->AddComponent<Recorder>();
    // Keeps the per-frame callbacks out of the journal, so the expectations hold only Awake, Start
    // and the enable and disable calls.
    recorder->recordFrameCalls = false;
    // Adding the component has already run Awake and OnEnable. Start waits for a frame, and since
    // the component is disabled before the first one, two frames pass without it.
    recorder->SetEnabled(false);
    Frame();
    Frame();
    EXPECT_THAT(TakeJournal(), ElementsAre("A:Awake", "A:OnEnable", "A:OnDisable"));

    recorder->SetEnabled(true);
    Frame();
    // Switching off and on again brings a second OnEnable but no second Start.
    recorder->SetEnabled(false);
    recorder->SetEnabled(true);
    Frame();
    EXPECT_THAT(TakeJournal(), ElementsAre("A:OnEnable", "A:Start", "A:OnDisable", "A:OnEnable"));
}

TEST_F(Lifecycle, DestructionInMidFrame) {
    SceneObject* deferredVictim = SceneObject::Create("Deferred");
    SceneObject* immediateVictim = SceneObject::Create("Immediate");
    auto* first = SceneObject::Create("First")->AddComponent<Destroyer>();
    auto* second = SceneObject::Create("Second")->AddComponent<Destroyer>();
    // The destroyers go through a frame before the victims get their recorders. That puts the
    // victims later in the update order, although their objects were created first.
    Frame();
    deferredVictim->AddComponent<Recorder>();
    immediateVictim->AddComponent<Recorder>();
    Frame();
    TakeJournal();

    // Both victims come after the destroyers in the update order.
    first->victim = deferredVictim;
    second->victim = immediateVictim;
    second->immediate = true;
    // A Ref tests false once its object is destroyed, so both can be checked after the frame, when
    // the raw pointers may no longer be used.
    const engine::Ref<SceneObject> deferred(deferredVictim), immediate(immediateVictim);
    Frame();
    // Immediate is torn down inside the destroyer's Update, before its own turn, so it never gets
    // Update. Deferred keeps its Update and LateUpdate and goes at the end of the frame.
    // FixedUpdate comes first for both because it runs before any Update.
    EXPECT_THAT(TakeJournal(), ElementsAre("Deferred:FixedUpdate", "Immediate:FixedUpdate", "Immediate:OnDisable",
                                           "Immediate:OnDestroy", "Deferred:Update",
                                           "Deferred:LateUpdate", "Deferred:OnDisable", "Deferred:OnDestroy"));
    EXPECT_FALSE(deferred);
    EXPECT_FALSE(immediate);
}

TEST_F(Lifecycle, DestroyingAParentTellsEveryComponentBeforeFreeing) {
    SceneObject* root = SceneObject::Create("R");
    SceneObject* child = SceneObject::Create("C", root->GetTransform());
    root->AddComponent<Recorder>()->recordFrameCalls = false;
    child->AddComponent<Recorder>()->recordFrameCalls = false;
    TakeJournal();
    Object::DestroyImmediate(root);
    // The whole subtree is disabled before the first OnDestroy, and in both passes the parent
    // comes before its child.
    EXPECT_THAT(TakeJournal(), ElementsAre("R:OnDisable", "C:OnDisable", "R:OnDestroy", "C:OnDestroy"));
    EXPECT_TRUE(app.GetWorld().GetActiveScene().RootObjects().empty());
}

TEST_F(Lifecycle, QuitReachesEveryComponentBeforeAnyDisable) {
    SceneObject* a = SceneObject::Create("A");
    a->AddComponent<Recorder>()->recordFrameCalls = false;
    SceneObject* b = SceneObject::Create("B", a->GetTransform());
    b->AddComponent<Recorder>()->recordFrameCalls = false;
    // Woken and then disabled, this component must still hear about the quit: being disabled stops
    // updates, not OnApplicationQuit.
    auto* disabled = SceneObject::Create("D")->AddComponent<Recorder>();
    disabled->recordFrameCalls = false;
    disabled->SetEnabled(false);
    Frame();
    TakeJournal();

    app.Shutdown();
    const auto journal = TakeJournal();
    ASSERT_GE(journal.size(), 3u);
    // Only the start of the journal is compared exactly, which proves that no OnDisable slips in
    // between the quit calls. For the teardown after it, one OnDestroy is enough.
    EXPECT_THAT(std::vector<std::string>(journal.begin(), journal.begin() + 3),
                ElementsAre("A:OnApplicationQuit", "B:OnApplicationQuit", "D:OnApplicationQuit"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "A:OnDestroy"), journal.end());
}

TEST_F(Lifecycle, AnErrorInACallbackIsLoggedAndTheLoopGoesOn) {
    engine::LogCapture log;
    // Added before Good, so Good's Update shows that the frame went on after the exception. The
    // log entry has to name the callback, the object, the type and the exception's text.
    SceneObject::Create("Bad")->AddComponent<Thrower>();
    SceneObject::Create("Good")->AddComponent<Recorder>();
    Frame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Update of Bad (Tests.Thrower) failed: boom"));
    EXPECT_THAT(TakeJournal(), testing::Contains("Good:Update"));
}

TEST_F(Lifecycle, ParentChangeIsNotifiedToTheSubtree) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    SceneObject* c = SceneObject::Create("C", b->GetTransform());
    b->AddComponent<Recorder>()->recordFrameCalls = false;
    c->AddComponent<Recorder>()->recordFrameCalls = false;
    TakeJournal();
    b->GetTransform().SetParent(&a->GetTransform());
    EXPECT_THAT(TakeJournal(), ElementsAre("B:OnTransformParentChanged", "C:OnTransformParentChanged"));

    // B sits under A by now, so this disables B and C. The journal is not taken before the next
    // move, and the expectation below therefore covers both steps, with OnEnable coming before the
    // parent change is reported.
    a->SetActive(false);
    b->GetTransform().SetParent(nullptr);
    EXPECT_THAT(TakeJournal(), ElementsAre("B:OnDisable", "C:OnDisable", "B:OnEnable", "C:OnEnable",
                                           "B:OnTransformParentChanged", "C:OnTransformParentChanged"))
        << "leaving an inactive parent activates the subtree";
}

class EditTool : public Recorder {
    ENGINE_OBJECT(EditTool, Recorder, "Tests.EditTool")
public:
    // The mark belongs to this type; the plain Recorder it derives from does not have it, and the
    // next test relies on that difference.
    static void Bind(engine::TypeBuilder<EditTool>& type) { type.RunsWhileEdited(); }
};

TEST_F(Lifecycle, EditingModeNotifiesOnlyMarkedTypes) {
    // Set before the components are added, because Awake and OnEnable run as soon as a component
    // is added and would otherwise reach the plain Recorder too.
    app.SetEditing(true);
    SceneObject* object = SceneObject::Create("T");
    object->AddComponent<Recorder>();
    object->AddComponent<EditTool>()->recordFrameCalls = false;
    Frame();
    // Both components would write under the name T, so a single Awake, OnEnable and Start shows
    // that just one was notified. EditTool's frame calls are not recorded, which is why the update
    // count is checked separately.
    EXPECT_THAT(TakeJournal(), ElementsAre("T:Awake", "T:OnEnable", "T:Start"));
    EXPECT_EQ(app.GetWorld().UpdateCount(), 1u) << "only the marked component gets updates";
}

} // namespace
