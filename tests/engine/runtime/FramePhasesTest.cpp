/*
 * Drives an App through a headless backend and compares the order in which hooks, component
 * callbacks and background listeners fire with an expected list. They append lines to one journal
 * shared by the whole process, which the fixture empties before a test and the tests empty again
 * to look at a single stretch of frames. A hook lasts as long as the connection returned for it,
 * so the tests hold on to those. The final test covers handles into a table whose slots are
 * reused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backends/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"

namespace {

using engine::App;
using engine::FramePhase;
using engine::ScopedConnection;
using testing::ElementsAre;

std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Stepper : public engine::Component {
    ENGINE_OBJECT(Stepper, engine::Component, "Tests.Stepper")
public:
    void FixedUpdate() override { Journal().push_back("fixed update"); }
    void Update() override { Journal().push_back("update"); }
    void LateUpdate() override { Journal().push_back("late update"); }
};

class FramePhases : public testing::Test {
protected:
    FramePhases() { Journal().clear(); }
    // The text is copied into the hook, which runs long after this call has returned. The caller
    // must keep the returned connection, since dropping it removes the hook before a frame can run
    // it.
    ScopedConnection Note(FramePhase phase, std::string text, int order = 0) {
        return app.AddHook(phase, [text] { Journal().push_back(text); }, order);
    }
    App app;
    // Declared after the app it refers to, so it is destroyed first. A frame lasts 0.021 seconds
    // of real time.
    engine::HeadlessBackend backend{app, 0.021};
};

// Hooks are added in a scrambled sequence, so the expected list cannot come from the order of
// adding alone. Among the tweens -1 goes before 0, and the two hooks with order 0 keep the order
// they were added in.
TEST_F(FramePhases, HooksRunInTheirPhaseAmongTheWorldsCallsByOrderThenAsAdded) {
    engine::SceneObject::Create("Stepper")->AddComponent<Stepper>();
    std::vector<ScopedConnection> hooks;
    hooks.push_back(Note(FramePhase::EndOfFrame, "end of frame"));
    hooks.push_back(Note(FramePhase::Render, "render"));
    hooks.push_back(Note(FramePhase::Tweens, "tweens, second", 0));
    hooks.push_back(Note(FramePhase::Tweens, "tweens, first", -1));
    hooks.push_back(Note(FramePhase::Tweens, "tweens, third", 0));
    hooks.push_back(Note(FramePhase::FixedStep, "physics"));
    hooks.push_back(Note(FramePhase::Input, "input"));
    hooks.push_back(Note(FramePhase::SceneLoads, "scene loads"));
    backend.RunFrames(1);  // the component starts
    Journal().clear();
    backend.RunFrames(1);
    EXPECT_THAT(Journal(), ElementsAre("scene loads", "input", "fixed update", "physics", "update", "tweens, first",
                                       "tweens, second", "tweens, third", "late update", "render", "end of frame"));
}

TEST_F(FramePhases, HooksAddedOrRemovedInTheMiddleOfAPhase) {
    ScopedConnection later;
    ScopedConnection removed = Note(FramePhase::Tweens, "removed", 2);
    ScopedConnection added;
    ScopedConnection self;
    ScopedConnection first = app.AddHook(
        FramePhase::Tweens,
        [&] {
            Journal().push_back("first");
            // Order 2 is still due when this hook runs at order 0, so the phase must skip it. In
            // later frames it is already disconnected and the call changes nothing.
            removed.Disconnect();
            // The check stops the second frame from adding another copy. Order 1 would put the new
            // hook next in the running phase, yet it must wait a frame.
            if (!added.Connected()) added = Note(FramePhase::Tweens, "added", 1);
        },
        0);
    self = app.AddHook(
        FramePhase::Tweens,
        [&] {
            Journal().push_back("once");
            self.Disconnect();  // from inside its own call
        },
        3);
    ScopedConnection render = Note(FramePhase::Render, "render");
    backend.RunFrames(1);
    EXPECT_THAT(Journal(), ElementsAre("first", "once", "render"))
        << "the removed hook did not run, the added one waits for the next frame";
    Journal().clear();
    backend.RunFrames(1);
    EXPECT_THAT(Journal(), ElementsAre("first", "added", "render"));
    Journal().clear();
    {
        // Moving hands the hook over and leaves the source disconnected, so the end of this block
        // removes it although the variable it came from lives on.
        ScopedConnection moved = std::move(render);
        EXPECT_FALSE(render.Connected());
        EXPECT_TRUE(moved.Connected());
    }
    backend.RunFrames(1);
    EXPECT_THAT(Journal(), ElementsAre("first", "added")) << "the moved connection went out of scope";
}

// The inner app is destroyed at the end of the block while the connection lives on, which must
// then report itself disconnected and accept a further disconnect.
TEST_F(FramePhases, AConnectionThatOutlivesItsAppDoesNothing) {
    ScopedConnection kept;
    {
        App other;
        kept = other.AddHook(FramePhase::Render, [] {});
        EXPECT_TRUE(kept.Connected());
    }
    EXPECT_FALSE(kept.Connected());
    kept.Disconnect();
}

TEST_F(FramePhases, APausedAppOnlyDrawsUntilAStepLetsOneWholeFrameOfASixtiethThrough) {
    engine::SceneObject::Create("Stepper")->AddComponent<Stepper>();
    std::vector<ScopedConnection> hooks;
    hooks.push_back(Note(FramePhase::Input, "input"));
    hooks.push_back(Note(FramePhase::Render, "render"));
    hooks.push_back(Note(FramePhase::EndOfFrame, "end of frame"));
    backend.RunFrames(1);
    const double time = engine::Time::GameTime();
    const auto frames = engine::Time::FrameCount();
    app.SetPaused(true);
    Journal().clear();
    backend.RunFrames(3);
    EXPECT_THAT(Journal(), ElementsAre("render", "end of frame", "render", "end of frame", "render", "end of frame"));
    EXPECT_EQ(engine::Time::GameTime(), time);
    EXPECT_EQ(engine::Time::FrameCount(), frames);
    EXPECT_EQ(engine::Time::DeltaTime(), 0.0f);
    EXPECT_EQ(engine::Time::UnscaledDeltaTime(), 0.0f);
    EXPECT_DOUBLE_EQ(app.GetClock().RealDeltaTime(), 0.021) << "tools drawn over the pause still see real time";

    // Lets one frame through the pause. Of the two frames run next the first is whole and the
    // second is paused again, so the list ends with a lone render and end of frame.
    app.StepFrame();
    Journal().clear();
    backend.RunFrames(2);
    EXPECT_THAT(Journal(), ElementsAre("input", "update", "late update", "render", "end of frame", "render",
                                       "end of frame"));
    // The step advances game time by 1/60, about 0.0167, and not by the backend's 0.021; the
    // difference is far above the tolerance.
    EXPECT_NEAR(engine::Time::GameTime() - time, 1.0 / 60.0, 1e-6);
    EXPECT_EQ(engine::Time::FrameCount(), frames + 1);

    app.SetPaused(false);
    Journal().clear();
    backend.RunFrames(1);
    EXPECT_EQ(Journal().front(), "input");
    double total = 0;
    for (std::size_t step = 0; step < engine::kFrameStepCount; ++step) {
        EXPECT_GE(app.StepSeconds(static_cast<engine::FrameStep>(step)), 0.0);
        total += app.StepSeconds(static_cast<engine::FrameStep>(step));
    }
    EXPECT_GT(total, 0.0);
    EXPECT_STREQ(engine::FrameStepName(engine::FrameStep::LateUpdates), "late updates");
}

// Two of the first four calls change the state, and two listeners hear each change, which gives
// four lines. The first listener throws on the way to the background; the error is logged and the
// second is still called.
TEST_F(FramePhases, BackgroundListenersHearEachChangeOnceInOrderAndOneThatFailsSilencesNoOther) {
    engine::LogCapture log;
    ScopedConnection first = app.AddBackgroundListener([&](bool background) {
        Journal().push_back(background ? "first: background" : "first: foreground");
        if (background) throw std::runtime_error("cannot pause");
    });
    ScopedConnection second = app.AddBackgroundListener([](bool background) {
        Journal().push_back(background ? "second: background" : "second: foreground");
    });
    app.EnterForeground();  // in the foreground already
    app.EnterBackground();
    EXPECT_TRUE(app.InBackground());
    app.EnterBackground();  // only syncs again
    app.EnterForeground();
    EXPECT_FALSE(app.InBackground());
    EXPECT_THAT(Journal(), ElementsAre("first: background", "second: background", "first: foreground", "second: foreground"));
    EXPECT_TRUE(log.Contains("cannot pause"));

    Journal().clear();
    first.Disconnect();
    second.Disconnect();
    // One that drops a later one while the change is told: the dropped one is not called.
    ScopedConnection later;
    // Captures the other connection by reference, as it is filled in afterwards: this listener has
    // to be added first to be called first.
    ScopedConnection dropper = app.AddBackgroundListener([&](bool) {
        Journal().push_back("dropper");
        later.Disconnect();
    });
    later = app.AddBackgroundListener([](bool) { Journal().push_back("later"); });
    app.EnterBackground();
    EXPECT_THAT(Journal(), ElementsAre("dropper"));
}

struct Tag {};

// One slot is filled, emptied and filled again. Both handles carry the same index, so the table
// must tell them apart by something more, or the old handle would read the new value.
TEST(HandleTables, AStaleHandleReadsAsNoneEvenOnceItsSlotIsReused) {
    engine::HandleTable<std::string, Tag> table;
    const auto first = table.Add("first");
    EXPECT_EQ(*table.Get(first), "first");
    EXPECT_TRUE(table.Remove(first));
    EXPECT_FALSE(table.Remove(first)) << "twice";
    const auto second = table.Add("second");
    EXPECT_EQ(second.index, first.index) << "the slot is reused";
    EXPECT_EQ(table.Get(first), nullptr) << "but the old handle does not reach the new value";
    EXPECT_EQ(*table.Get(second), "second");
    EXPECT_EQ(table.Get(engine::Handle<Tag>{}), nullptr);
    EXPECT_EQ(table.Get(engine::Handle<Tag>{7, 1}), nullptr) << "a slot that never existed";
    EXPECT_EQ(table.Size(), 1u);
}

} // namespace
