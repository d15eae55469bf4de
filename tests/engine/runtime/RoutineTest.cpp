/*
 * Drives routines, delayed calls by name and the main-thread queue through a backend that steps
 * frames on request, and checks what ran in which frame. A component appends a word to one list
 * wherever its routines or methods get to, so comparing that list shows both order and timing. A
 * routine runs up to its first wait inside the start call; the tests then step frames and compare.
 * Handles and the scheduler's count tell whether a routine has ended.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/runtime/Routine.h"
#include "engine/backends/HeadlessBackend.h"

using engine::NextFrame;
using engine::Routine;
using engine::SceneObject;
using testing::ElementsAre;

namespace {

class Runner : public engine::Component {
    ENGINE_OBJECT(Runner, engine::Component, "Tests.Runner")
public:
    std::vector<std::string> steps;

    Routine Counting(int frames) {
        steps.push_back("begin");
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame{};
            steps.push_back("frame " + std::to_string(i + 1));
        }
        steps.push_back("end");
    }
    // With zero frames the loop is skipped, so the routine ends within its start call and adds no
    // word. The name is taken by value, so it lives on in the coroutine across the waits.
    Routine Named(std::string name, int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame{};
            steps.push_back(name);
        }
    }
    Routine Scaled(float seconds) {
        co_await engine::WaitForSeconds{seconds};
        steps.push_back("scaled");
    }
    Routine Real(float seconds) {
        co_await engine::WaitForSecondsRealtime{seconds};
        steps.push_back("real");
    }
    Routine Outer() {
        steps.push_back("outer");
        co_await Counting(2);
        steps.push_back("outer done");
    }
    Routine Failing() {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
    // The pointer is read again at each poll, so the bool has to live as long as the routine is
    // being polled.
    Routine Until(const bool* flag) {
        co_await engine::WaitUntil{[flag] { return *flag; }};
        steps.push_back("until");
    }

    void Ping() { steps.push_back("ping"); }
    void Pong() { steps.push_back("pong"); }
    static void Bind(engine::TypeBuilder<Runner>& type) { type.Method("Ping", &Runner::Ping).Method("Pong", &Runner::Pong); }
};

class Routines : public testing::Test {
protected:
    Routines() : runner(SceneObject::Create("R")->AddComponent<Runner>()) {}
    void Frames(int count) { headless.RunFrames(count); }

    // Members are built in this order: the app first, then the backend that takes it, then the
    // runner, whose object is created with both in place.
    engine::App app;
    engine::HeadlessBackend headless{app};
    Runner* runner;
};

TEST_F(Routines, FirstStepRunsAtOnceThenOneStepPerFrame) {
    runner->StartRoutine(runner->Counting(2));
    EXPECT_THAT(runner->steps, ElementsAre("begin"));
    Frames(1);
    EXPECT_THAT(runner->steps, ElementsAre("begin", "frame 1"));
    Frames(5);
    EXPECT_THAT(runner->steps, ElementsAre("begin", "frame 1", "frame 2", "end"));
    EXPECT_EQ(app.GetScheduler().RoutineCount(), 0u);
}

TEST_F(Routines, StopWithTheirOwner) {
    struct Case {
        const char* name;
        std::function<void(Runner&)> end;
    };
    const std::vector<Case> cases = {
        {"disabled", [](Runner& r) { r.SetEnabled(false); }},
        {"deactivated", [](Runner& r) { r.GetSceneObject().SetActive(false); }},
        {"parent deactivated",
         [](Runner& r) {
             SceneObject* parent = SceneObject::Create("Parent");
             r.GetTransform().SetParent(&parent->GetTransform());
             parent->SetActive(false);
         }},
        {"stopped by handle", [](Runner&) {}},
        {"destroyed", [](Runner& r) { engine::Object::Destroy(&r.GetSceneObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A Ref rather than a plain pointer, because after the destroyed case the loop has to ask
        // whether the owner is still there before it reads the steps.
        const engine::Ref<Runner> owner = SceneObject::Create("Owner")->AddComponent<Runner>();
        const engine::RoutineHandle handle = owner->StartRoutine(owner->Counting(100));
        Frames(1);
        // The handle is known only inside this loop, out of reach of the functions in the table,
        // so this case is carried out here and its own function is empty.
        if (std::string(c.name) == "stopped by handle") owner->StopRoutine(handle);
        c.end(*owner);
        Frames(3);
        EXPECT_FALSE(app.GetScheduler().IsRunning(handle));
        if (owner) {
            EXPECT_THAT(owner->steps, ElementsAre("begin", "frame 1"));
        }
    }
}

TEST_F(Routines, RunInStartOrderAndAStaleHandleNeverReachesTheRoutineInItsSlot) {
    engine::Scheduler& scheduler = app.GetScheduler();
    runner->StartRoutine(runner->Named("a", 100));
    const engine::RoutineHandle stopped = runner->StartRoutine(runner->Named("b", 100));
    runner->StartRoutine(runner->Named("c", 100));
    runner->StopRoutine(stopped);
    const engine::RoutineHandle afterStopped = runner->StartRoutine(runner->Named("d", 100));
    const engine::RoutineHandle finished = runner->StartRoutine(runner->Named("e", 0));
    const engine::RoutineHandle afterFinished = runner->StartRoutine(runner->Named("f", 100));
    // What this is about: the slots of the stopped and the finished routine went to newer ones.
    ASSERT_EQ(afterStopped.index, stopped.index);
    // If the indexes differed, the checks below would prove nothing about reused slots, so the
    // test stops here instead of going on.
    ASSERT_EQ(afterFinished.index, finished.index);

    runner->StopRoutine(stopped);
    runner->StopRoutine(finished);
    EXPECT_FALSE(scheduler.IsRunning(stopped));
    EXPECT_FALSE(scheduler.IsRunning(finished));
    EXPECT_TRUE(scheduler.IsRunning(afterStopped));
    EXPECT_TRUE(scheduler.IsRunning(afterFinished));
    // Of six started, b was stopped and e ended at once, which leaves a, c, d and f. In the steps
    // below d comes after c although it holds b's old index: the order follows the start, not the
    // slot.
    EXPECT_EQ(scheduler.RoutineCount(), 4u);
    Frames(1);
    EXPECT_THAT(runner->steps, ElementsAre("a", "c", "d", "f"));
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    runner->StartRoutine(runner->Scaled(0.5f));
    runner->StartRoutine(runner->Real(0.5f));
    // Both 0.5 s waits have begun by now. Two seconds at scale zero add nothing to the scaled one,
    // while the real one runs out.
    engine::Time::SetTimeScale(0);
    headless.RunSeconds(2);
    EXPECT_THAT(runner->steps, ElementsAre("real"));
    engine::Time::SetTimeScale(1);
    // 0.4 s is short of 0.5, so any frozen time counted by mistake would show here as an early
    // "scaled". Another 0.2 s makes 0.6 and ends the wait.
    headless.RunSeconds(0.4);
    EXPECT_THAT(runner->steps, ElementsAre("real"));
    headless.RunSeconds(0.2);
    EXPECT_THAT(runner->steps, ElementsAre("real", "scaled"));
}

TEST_F(Routines, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    runner->StartRoutine(runner->Outer());
    EXPECT_THAT(runner->steps, ElementsAre("outer", "begin"));
    Frames(5);
    EXPECT_THAT(runner->steps, ElementsAre("outer", "begin", "frame 1", "frame 2", "end", "outer done"));
}

TEST_F(Routines, AnOuterRoutineGoesOnThoughANewerRoutineTookItsEndedChildsSlot) {
    runner->StartRoutine(runner->Outer());
    Frames(2);
    // After two frames the child has ended, but the outer routine resumes only in the next one.
    // The test needs this gap, since it is when a new routine can take the freed slot.
    ASSERT_THAT(runner->steps, ElementsAre("outer", "begin", "frame 1", "frame 2", "end"));
    runner->StartRoutine(runner->Named("newer", 100));
    Frames(1);
    EXPECT_THAT(runner->steps, ElementsAre("outer", "begin", "frame 1", "frame 2", "end", "outer done", "newer"));
}

TEST_F(Routines, WaitUntilPollsEachFrame) {
    bool flag = false;
    runner->StartRoutine(runner->Until(&flag));
    Frames(3);
    EXPECT_TRUE(runner->steps.empty());
    flag = true;
    Frames(1);
    EXPECT_THAT(runner->steps, ElementsAre("until"));
}

TEST_F(Routines, AnErrorEndsTheRoutineAndIsLogged) {
    engine::LogCapture log;
    runner->StartRoutine(runner->Failing());
    // It shares its frames with the failing routine, so reaching "end" shows that the exception
    // ended only the routine that threw.
    runner->StartRoutine(runner->Counting(2));
    Frames(4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Routine of R (Tests.Runner) failed: routine broke"));
    EXPECT_EQ(runner->steps.back(), "end");
}

TEST_F(Routines, CannotStartOnAnInactiveOwner) {
    runner->SetEnabled(false);
    EXPECT_THROW(runner->StartRoutine(runner->Counting(1)), std::logic_error);
}

TEST_F(Routines, DelayedCallsByName) {
    // Asked for in the opposite order to their due times: after 0.3 s only Pong (0.25) has run,
    // after 0.6 s Ping (0.5) has too.
    runner->Invoke("Ping", 0.5f);
    runner->Invoke("Pong", 0.25f);
    EXPECT_TRUE(runner->IsInvoking("Ping"));
    headless.RunSeconds(0.3);
    EXPECT_THAT(runner->steps, ElementsAre("pong"));
    runner->SetEnabled(false);  // delayed calls outlive disabling
    headless.RunSeconds(0.3);
    EXPECT_THAT(runner->steps, ElementsAre("pong", "ping"));
    EXPECT_FALSE(runner->IsInvoking("Ping"));

    runner->Invoke("Ping", 0.1f);
    runner->CancelInvoke("Ping");
    headless.RunSeconds(0.3);
    EXPECT_EQ(runner->steps.size(), 2u);
}

TEST_F(Routines, DelayedCallsEndWithTheirOwnerAndReportUnknownNames) {
    engine::LogCapture log;
    runner->Invoke("Missing", 0);
    auto* doomed = SceneObject::Create("Doomed")->AddComponent<Runner>();
    // Due at 0.1 s, well inside the 0.5 s run below, but its object is destroyed before the first
    // frame.
    doomed->Invoke("Ping", 0.1f);
    engine::Object::DestroyImmediate(&doomed->GetSceneObject());
    headless.RunSeconds(0.5);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Trying to Invoke method: Tests.Runner.Missing couldn't be called."));
}

TEST_F(Routines, ContinuationQueueRunsOncePerFrameInOrder) {
    std::vector<int> order;
    // The inner post is made while the queue is running, and its 3 waits for the next frame: the
    // first frame gives 1 and 2, the second 3. Work that posts itself again thus gets one turn a
    // frame.
    engine::PostToMainThread([&] {
        order.push_back(1);
        engine::PostToMainThread([&] { order.push_back(3); });
    });
    engine::PostToMainThread([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    Frames(1);
    EXPECT_THAT(order, ElementsAre(1, 2));
    Frames(1);
    EXPECT_THAT(order, ElementsAre(1, 2, 3));
}

} // namespace
