/*
 * Plays small state machines, written as JSON controllers, on an animated object and checks what
 * comes out. A test hands its controller to Use, sets parameters, moves time on with Advance or
 * with whole app frames, then reads the current state, the state weights, the model's position,
 * the values a listener component took, or the captured log. Parameters are read while time
 * advances, so a test sets them first and calls Advance before it looks. Most controllers hold x
 * still in each state, so the model's x tells which state, or which mix of states, is showing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "anim/AnimTestSupport.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/runtime/Clock.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace anim_tests {
namespace {

using testing::ElementsAre;

// One frame at 60 Hz, for tests where the exact step does not matter.
constexpr float kFrame = 1.0f / 60.0f;
// Multiplying by this turns degrees into radians, dividing turns radians back into degrees.
constexpr float kDegrees = 3.14159265f / 180;

// Jump's clip lasts 0.5 s and does not loop, and exitTime 1 leaves it at its end. The 120 frames
// make 2 s, time enough for several more jumps if the trigger stayed set after its first use.
TEST_F(AnimTest, TriggerFiresItsTransitionOnceAndIsUsedUp) {
    Use(R"({"parameters": {"Go": "trigger"},
            "states": {"Idle": {"clip": )" +
        HoldX(0) + R"(}, "Jump": {"clip": )" + HoldX(5, 0.5f, false) + R"(}},
            "transitions": [{"from": "Idle", "to": "Jump", "when": ["Go"]},
                            {"from": "Jump", "to": "Idle", "exitTime": 1}]})");
    // A step before the trigger is set shows that the transition waits for its condition.
    animator->Advance(kFrame);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    animator->SetTrigger("Go");
    animator->Advance(kFrame);
    EXPECT_EQ(animator->CurrentState(), "Jump");
    // Starts at 1 for the entry just checked; the loop adds one for each change from another state
    // into Jump.
    int entries = 1;
    std::string_view was = "Jump";
    for (int frame = 0; frame < 120; ++frame) {
        animator->Advance(kFrame);
        if (animator->CurrentState() == "Jump" && was != "Jump") ++entries;
        was = animator->CurrentState();
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(ModelPosition().x, 0);
}

// A trigger is used up by the transition that takes it, not by time passing: set during Jump, it
// is still there once Idle can test it.
TEST_F(AnimTest, TriggerSetWhereNoTransitionTestsItWaitsForOne) {
    Use(R"({"parameters": {"Go": "trigger"},
            "states": {"Idle": {"clip": )" +
        HoldX(0) + R"(}, "Jump": {"clip": )" + HoldX(5, 0.5f, false) + R"(}},
            "transitions": [{"from": "Idle", "to": "Jump", "when": ["Go"]},
                            {"from": "Jump", "to": "Idle", "exitTime": 1}]})");
    animator->SetTrigger("Go");
    animator->Advance(kFrame);
    animator->SetTrigger("Go");  // Jump has no transition on it
    // 0.6 s runs past Jump's 0.5 s, so this step takes the exit transition. It ends in Idle
    // although Go is set, so the waiting trigger is taken by the next Advance, not by this one.
    animator->Advance(0.6f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    animator->Advance(kFrame);
    EXPECT_EQ(animator->CurrentState(), "Jump");
    animator->ResetTrigger("Go");
    // The second jump ends like the first, but no trigger is waiting now, so the step after it
    // stays in Idle.
    animator->Advance(0.6f);
    animator->Advance(kFrame);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

// Idle holds x at 0 and Run at 10, so during the fade x must be ten times Run's weight, which ties
// the pose to the reported weights.
TEST_F(AnimTest, CrossFadeWeightsSumToOneAndMoveMonotonically) {
    Use(R"({"parameters": {"Run": "bool"},
            "states": {"Idle": {"clip": )" +
        HoldX(0) + R"(}, "Run": {"clip": )" + HoldX(10) + R"(}},
            "transitions": [{"from": "Idle", "to": "Run", "when": ["Run"], "duration": 0.5}]})");
    animator->Advance(kFrame);
    animator->SetBool("Run", true);
    // This step starts the fade; the loop below measures it from here.
    animator->Advance(kFrame);
    EXPECT_TRUE(animator->IsInTransition());
    float lastRun = 0, lastX = ModelPosition().x;
    int frames = 0;
    // The limit of 100 lets a fade that never ends fail the frame count below instead of hanging
    // the test.
    while (animator->IsInTransition() && frames < 100) {
        animator->Advance(0.02f);
        ++frames;
        const float idle = animator->StateWeight("Idle"), run = animator->StateWeight("Run");
        EXPECT_NEAR(idle + run, 1.0f, 1e-6f);
        EXPECT_GE(run, lastRun);
        // The pose follows the weights, so no frame jumps further than the fade moves in one step.
        EXPECT_NEAR(ModelPosition().x, 10 * run, 1e-4f);
        // One step of 0.02 s is 1/25 of the 0.5 s fade, so x may move by 10 / 25 = 0.4 and no more
        // than rounding beyond that.
        EXPECT_LE(ModelPosition().x - lastX, 10 * 0.02f / 0.5f + 1e-4f);
        lastRun = run;
        lastX = ModelPosition().x;
    }
    // 0.5 s in steps of 0.02 s is 25 frames; one more is allowed for when the rounded sum of steps
    // falls just short of the end.
    EXPECT_GE(frames, 25);
    EXPECT_LE(frames, 26);
    EXPECT_FLOAT_EQ(animator->StateWeight("Run"), 1);
    EXPECT_FLOAT_EQ(ModelPosition().x, 10);
}

// B is left for C while A is still fading out. The new fade has to begin from the pose on show,
// not from B's own pose, or the model would jump to x = 10 first.
TEST_F(AnimTest, FadeInterruptedByAnotherKeepsThePoseContinuous) {
    Use(R"({"parameters": {"Next": "int"},
            "states": {"A": {"clip": )" +
        HoldX(0) + R"(}, "B": {"clip": )" + HoldX(10) + R"(},
                       "C": {"clip": )" +
        HoldX(-10) + R"(}},
            "transitions": [{"from": "A", "to": "B", "when": ["Next == 1"], "duration": 0.4},
                            {"from": "B", "to": "C", "when": ["Next == 2"], "duration": 0.4}]})");
    animator->SetInteger("Next", 1);
    animator->Advance(0.2f);
    animator->Advance(0.2f);  // halfway from A to B
    // Read rather than assumed, since the test is about continuity and not about the exact value
    // at the interruption.
    const float before = ModelPosition().x;
    animator->SetInteger("Next", 2);
    // A step of no time lets the new condition be seen without moving any fade, so a change in x
    // here could come only from the switch itself.
    animator->Advance(0.0f);
    EXPECT_NEAR(ModelPosition().x, before, 1e-4f);
    float last = before;
    // 20 steps of 0.02 s are the 0.4 s of the fade to C, so the last one must arrive at -10.
    for (int i = 0; i < 20; ++i) {
        animator->Advance(0.02f);
        // All three states can carry weight at once here, so the sum has to include A, which is
        // left over from the first fade.
        EXPECT_NEAR(animator->StateWeight("A") + animator->StateWeight("B") + animator->StateWeight("C"), 1, 1e-5f);
        // C lies below both A and B, so x may only fall; a rise would mean the interrupted fade
        // still pulled towards B.
        EXPECT_LE(ModelPosition().x, last + 1e-4f);
        last = ModelPosition().x;
    }
    EXPECT_NEAR(ModelPosition().x, -10, 1e-4f);
}

// A value of the blend parameter and the pose expected at it.
struct BlendCase {
    // The clips sit at -42 and 42; a value outside that range shows the nearer clip alone.
    float blend;
    Vector3 position;
    float tilt;  // z rotation, degrees
    float alpha;
};

// Position, rotation and a component's number are mixed by one share. At 21 the right clip's share
// is (21 + 42) / 84 = 0.75, so x is -1 + 0.75 * 4 = 2 and alpha is 0.25 + 0.75 * 0.5 = 0.625.
TEST_F(AnimTest, OneDimensionalBlendMixesTheNeighbouringClips) {
    // Each track has a single key and so holds its value through the clip. The clips' different
    // lengths and the time that passes between cases therefore do not change the expected pose.
    const std::string left = R"({"length": 1, "tracks": [
        {"object": "Model", "property": "position", "keys": [[0, [-1, 0, 2]]]},
        {"object": "Model", "property": "rotation", "keys": [[0, [0, 0, -30]]]},
        {"component": "Tests.AnimListener", "property": "alpha", "keys": [[0, 0.25]]}]})";
    const std::string right = R"({"length": 2, "tracks": [
        {"object": "Model", "property": "position", "keys": [[0, [3, 2, 0]]]},
        {"object": "Model", "property": "rotation", "keys": [[0, [0, 0, 30]]]},
        {"component": "Tests.AnimListener", "property": "alpha", "keys": [[0, 0.75]]}]})";
    Use(R"({"parameters": {"Balance": "float"},
            "states": {"Tilt": {"blend": "Balance", "clips": [[-42, )" +
        left + "], [42, " + right + "]]}}}");
    // The tilt at 21 comes from mixing quaternions, which hold half angles: -15 and 15 degrees. At
    // shares 0.25 and 0.75 the sines add up to 0.5 * sin 15 while the cosine stays cos 15, so the
    // half angle is atan(0.5 * tan 15). Doubled, that is about 15.26 degrees, where a linear mix
    // of the angles would give 15.
    const BlendCase cases[] = {
        {0, {1, 1, 1}, 0, 0.5f},
        {-42, {-1, 0, 2}, -30, 0.25f},
        {42, {3, 2, 0}, 30, 0.75f},
        {-100,
         {-1, 0, 2},
         -30,
         0.25f},  // Rotations blend along the arc between them (normalised), a little ahead of the linear share.
        {21, {2, 1.5f, 0.5f}, 2 * std::atan(0.5f * std::tan(15 * kDegrees)) / kDegrees, 0.625f},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.blend);
        animator->SetFloat("Balance", c.blend);
        animator->Advance(kFrame);
        const Vector3 at = ModelPosition();
        EXPECT_NEAR(at.x, c.position.x, 1e-5f);
        EXPECT_NEAR(at.y, c.position.y, 1e-5f);
        EXPECT_NEAR(at.z, c.position.z, 1e-5f);
        const float z = model->GetTransform().GetLocalEulerAngles().z;
        // Euler angles can come back as 0 to 360, so 330 is read as -30 before the comparison.
        EXPECT_NEAR(z > 180 ? z - 360 : z, c.tilt, 1e-3f);
        EXPECT_NEAR(listener->alpha, c.alpha, 1e-5f);
    }
}

// The clips last 1 s and 3 s. Mixed half and half the state lasts 0.5 * 1 + 0.5 * 3 = 2 s, so 1 s
// is half of it.
TEST_F(AnimTest, BlendStateRunsAtTheWeightedLengthOfItsClips) {
    Use(R"({"parameters": {"Balance": "float"},
            "states": {"Tilt": {"blend": "Balance", "clips": [[0, )" +
        HoldX(0, 1) + "], [1, " + HoldX(0, 3) + "]]}}}");
    animator->SetFloat("Balance", 0.5f);
    animator->Advance(1.0f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-6f);
}

// The transition has no duration, so the blend is shown alone in the very step that enters it. Its
// shares must be worked out on entry: at 0.75 x is -4 + 0.75 * 8 = 2, while either clip alone
// would give -4 or 4.
TEST_F(AnimTest, TransitionIntoABlendShowsTheBlendInItsFirstFrame) {
    Use(R"({"parameters": {"Balance": "float", "Go": "trigger"},
            "states": {"Idle": {"clip": )" +
        HoldX(0) + R"(},
                       "Tilt": {"blend": "Balance", "clips": [[0, )" +
        HoldX(-4) + "], [1, " + HoldX(4) + R"(]]}},
            "transitions": [{"from": "Idle", "to": "Tilt", "when": ["Go"]}]})");
    animator->SetFloat("Balance", 0.75f);
    animator->SetTrigger("Go");
    animator->Advance(kFrame);
    EXPECT_EQ(animator->CurrentState(), "Tilt");
    EXPECT_NEAR(ModelPosition().x, 2, 1e-5f);
}

// A way of stepping through the looping clip and the number of event calls it must give; `what`
// labels a failure.
struct EventCase {
    const char* what;
    // Seconds for each Advance; `frames` is how many of them are made.
    float step;
    int frames;
    int calls;
};

// Events are found by the stretch of time a step covers, not by the time it lands on.
TEST_F(AnimTest, EventIsCalledOncePerLoopEvenWhenAFrameStepsOverIt) {
    Use(R"({"states": {"Loop": {"clip": {"length": 1, "loop": true,
              "tracks": [{"object": "Model", "property": "position", "keys": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}],
              "events": [{"time": 0.5, "call": "Hit", "argument": 2.5}]}}}})");
    // The event is at 0.5 s of a 1 s loop, so 3 s of play pass it at 0.5, 1.5 and 2.5, however the
    // time is cut up. The single step of 2.6 s passes the same three. A step ending exactly on 0.5
    // counts the event, and steps of no time never do.
    const EventCase cases[] = {
        {"small steps over three loops", 0.01f, 300, 3},
        {"steps that jump over the event", 0.3f, 10, 3},  // 3 s
        {"one step over several loops", 2.6f, 1, 3},
        {"a step that ends on the event", 0.5f, 1, 1},
        {"no time", 0.0f, 5, 0},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts the state over from time 0, so that a case does not depend on where the one
        // before it stopped.
        animator->Play("Loop");
        listener->heard.clear();
        for (int i = 0; i < c.frames; ++i) animator->Advance(c.step);
        EXPECT_EQ(static_cast<int>(listener->heard.size()), c.calls);
        // The number written in the event has to arrive with every call, also when one step makes
        // several.
        for (float argument : listener->heard) EXPECT_FLOAT_EQ(argument, 2.5f);
    }
}

// However far a frame steps, a looping state's events and exit time are looked for in at most 64 of
// its loops, also once its time is too large for a loop to move it.
TEST_F(AnimTest, AFrameOverCountlessLoopsEnds) {
    Use(R"({"parameters": {"Stop": "bool"},
            "states": {"Loop": {"clip": {"length": 1, "loop": true, "events": [{"time": 0.5, "call": "Ping"}]}},
                       "Rest": {"clip": )" + HoldX(1) + R"(}},
            "transitions": [{"from": "Loop", "to": "Rest", "when": ["Stop"], "exitTime": 0.5}]})");
    // Two ways to too many loops. At speed 3e38 a step of 0.02 s covers 6e36 s, where adding a 1 s
    // loop to a float no longer changes it. With a clip of 1e-30 s the same step holds about 2e28
    // loops. Counting loop by loop would not end in either case.
    const struct {
        const char* what;
        float speed, clipLength;
    } cases[] = {{"a fast animator", 3e38f, 1}, {"a clip made too short in code", 1, 1e-30f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        animator->speed = c.speed;
        // The clip is changed in place after the controller is built, so the length reaches the
        // animator as it stands.
        AnimationClip& clip = *animator->controller->layers[0].states[0].motions[0].clip.Get();
        clip.length = c.clipLength;
        // Keeps the event in the middle of the loop whatever its length.
        clip.events[0].time = c.clipLength / 2;
        // The case before may have ended in Rest, so Loop is entered again by name.
        animator->Play("Loop");
        listener->pings = 0;
        for (int i = 0; i < 4; ++i) animator->Advance(0.02f);
        EXPECT_GT(listener->pings, 0);
        // Four steps, each looking through no more than 64 loops with one event in each: 256 calls
        // at the most.
        EXPECT_LE(listener->pings, 4 * 64);
        // With the condition true, the step must also look for the exit time at 0.5 of a loop, a
        // second search that has to end.
        animator->SetBool("Stop", true);
        animator->Advance(0.02f);
        // Cleared so that the next case is not taken out of Loop during its first steps.
        animator->SetBool("Stop", false);
    }
}

// Time runs for 5 s over a clip of 1 s that does not loop. The event at 0 must be caught by the
// first step, which starts on it, and the event at the end must not come again while the state
// rests there.
TEST_F(AnimTest, EventsAtTheStartAndEndOfAClipEachComeOnce) {
    Use(R"({"states": {"Once": {"clip": {"length": 1,
              "events": [{"time": 0, "call": "Ping"}, {"time": 1, "call": "Hit"}]}}}})");
    for (int i = 0; i < 100; ++i) animator->Advance(0.05f);
    EXPECT_EQ(listener->pings, 1);
    EXPECT_EQ(listener->heard.size(), 1u);
    EXPECT_FLOAT_EQ(listener->heard[0], 0);  // called without an argument: the operation's default
}

// Ten steps go round the 0.1 s loop again and again, past the event each time, yet one line is
// logged. It names the clip by its place in the controller, since a clip written inline has no
// file.
TEST_F(AnimTest, EventWithNoReceiverWarnsOnce) {
    Use(R"({"states": {"Loop": {"clip": {"length": 0.1, "loop": true,
              "events": [{"time": 0.05, "call": "Missing"}]}}}})");
    LogCapture log;
    for (int i = 0; i < 10; ++i) animator->Advance(0.1f);
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("Animator of 'Runner': clip 'states.Loop.clip' calls 'Missing' at 0.05 s, which no "
                            "component of 'Runner' has"));
}

// Destroys its object from an animation event.
class Destroyer : public Component {
    ENGINE_OBJECT(Destroyer, Component, "Tests.AnimDestroyer")
public:
    // The object goes at once, together with this component and the animator that is making the
    // call.
    void Ping() { Object::DestroyImmediate(&GetSceneObject()); }
    // Registers the method under the name that an event's "call" looks for.
    static void Bind(TypeBuilder<Destroyer>& type) { type.Method("Ping", &Destroyer::Ping); }
};

// The event comes in the middle of Advance, which must then return without touching the animator
// or its object again.
TEST_F(AnimTest, EventMayDestroyTheAnimatedObject) {
    root->AddComponent<Destroyer>();
    Use(R"({"states": {"Loop": {"clip": {"length": 1, "events": [{"time": 0.5, "call": "Ping"}]}}}})");
    // The raw pointer would dangle after the destruction; a Ref reads as null once its object is
    // gone, so it can be asked afterwards.
    const Ref<SceneObject> object(root);
    animator->Advance(1);
    EXPECT_FALSE(object.Get());
}

// An exit time below 1 is a point in every loop, not a time after which the way out stays open.
// Stop is set at 0.8, already past 0.75 of the first loop, so the state has to wait for 1.75.
TEST_F(AnimTest, ExitTimeBelowOneLeavesALoopingStateAtThatPointOfALoop) {
    Use(R"({"parameters": {"Stop": "bool"},
            "states": {"Loop": {"clip": )" +
        HoldX(0, 1, true) + R"(}, "Rest": {"clip": )" + HoldX(1) + R"(}},
            "transitions": [{"from": "Loop", "to": "Rest", "when": ["Stop"], "exitTime": 0.75}]})");
    animator->Advance(0.8f);
    animator->SetBool("Stop", true);
    for (int i = 1; i <= 10; ++i) {
        animator->Advance(0.1f);
        // Step 9 ends at 1.7 and stays; step 10 ends at 1.8, past 1.75, and leaves. A plain test
        // for time above 0.75 would leave at step 1.
        EXPECT_EQ(animator->CurrentState(), i < 10 ? "Loop" : "Rest") << "at " << 0.8 + 0.1 * i;  // 0.75 of loop 2
    }
}

// The start is given as a share of the clip: Close moves x from 4 to 0, so a quarter of the way in
// x is 3.
TEST_F(AnimTest, PlayStartsAStateAtANormalisedTime) {
    Use(R"({"states": {"Open": {"clip": )" + MoveX(0, 4) + R"(}, "Close": {"clip": )" + MoveX(4, 0) + "}}}");
    animator->Play("Close", 0, 0.25f);
    // A step of no time still writes the pose, so the start point can be read before anything
    // moves.
    animator->Advance(0);
    EXPECT_EQ(animator->CurrentState(), "Close");
    EXPECT_NEAR(ModelPosition().x, 3, 1e-5f);
    // Without a start time the state begins at 0, so half a second brings x to 2.
    animator->Play("Open");
    animator->Advance(0.5f);
    EXPECT_NEAR(ModelPosition().x, 2, 1e-5f);
}

// At 0.25 the curve gives 3 * 0.0625 - 2 * 0.015625 = 0.15625 where a straight line gives 0.25. At
// the middle both give 0.5, so the first check is the one that tells them apart.
TEST_F(AnimTest, SmoothTracksEaseBetweenKeys) {
    Use(R"({"states": {"S": {"clip": {"length": 1, "tracks": [{"object": "Model", "property": "position",
              "interpolation": "smooth", "keys": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}]}}}})");
    animator->Advance(0.25f);
    EXPECT_NEAR(ModelPosition().x, 0.15625f, 1e-5f);  // 3t^2 - 2t^3: slow out of the first key
    animator->Advance(0.25f);
    EXPECT_NEAR(ModelPosition().x, 0.5f, 1e-5f);
}

// The upper layer is laid over the result of the one below by its weight: 2 + 0.25 * (10 - 2) = 4.
// At weight 1 nothing of the lower layer is left.
TEST_F(AnimTest, UpperLayerOverridesByItsWeight) {
    Use(R"({"parameters": {},
            "layers": [{"default": "Base", "states": {"Base": {"clip": )" +
        HoldX(2) + R"(}}},
                       {"name": "Wave", "weight": 0.25, "states": {"Arm": {"clip": )" +
        HoldX(10) + R"(}}}]})");
    animator->Advance(kFrame);
    EXPECT_NEAR(ModelPosition().x, 4, 1e-5f);
    animator->SetLayerWeight(1, 1);
    animator->Advance(kFrame);
    EXPECT_NEAR(ModelPosition().x, 10, 1e-5f);
}

// A transition without "from" can start in any state except its own target. Fail stays true for
// the whole test, so without that exception the state would be entered anew each frame.
TEST_F(AnimTest, AnyStateTransitionLeavesEveryStateButItsTarget) {
    Use(R"({"parameters": {"Fail": "bool", "Run": "bool"},
            "states": {"Idle": {"clip": )" +
        HoldX(0) + R"(}, "Run": {"clip": )" + HoldX(1) + R"(},
                       "Fail": {"clip": )" +
        HoldX(2, 1, false) + R"(}},
            "transitions": [{"to": "Fail", "when": ["Fail"], "duration": 0.2},
                            {"from": "Idle", "to": "Run", "when": ["Run"]}]})");
    animator->SetBool("Run", true);
    animator->Advance(kFrame);
    EXPECT_EQ(animator->CurrentState(), "Run");
    animator->SetBool("Fail", true);
    // 30 frames are 0.5 s, well over the fade's 0.2 s, so a fade still running afterwards could
    // only be one that was started again.
    for (int i = 0; i < 30; ++i) animator->Advance(kFrame);
    EXPECT_EQ(animator->CurrentState(), "Fail");
    EXPECT_FALSE(animator->IsInTransition());  // not restarted by its own condition every frame
    EXPECT_FLOAT_EQ(ModelPosition().x, 2);
}

// A wrong name or type changes nothing and reads as zero. Only the first of the two equal calls
// logs, and GetFloat adds no line for a name already reported. ElementsAre also fixes the order,
// so the calls and the expected texts go together.
TEST_F(AnimTest, UnknownOrMistypedParameterWarnsOncePerName) {
    Use(R"({"parameters": {"Run": "bool"}, "states": {"Idle": {"clip": )" + HoldX(0) + "}}}");
    LogCapture log;
    animator->SetFloat("Blend", 1);
    animator->SetFloat("Blend", 2);
    EXPECT_EQ(animator->GetFloat("Blend"), 0);
    animator->SetFloat("Run", 1);
    animator->SetFloat("Run", 1);
    animator->Play("Nope");
    EXPECT_FALSE(animator->GetBool("Run"));
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("Animator of 'Runner': its controller has no parameter 'Blend'",
                            "Animator of 'Runner': parameter 'Run' is a bool, not a float",
                            "Animator of 'Runner': layer 'Base' has no state 'Nope'"));
}

// A parameter is either a bare type name or a type with its starting value. No Advance is made, so
// the defaults must be in place as soon as the controller is in use.
TEST_F(AnimTest, ParametersStartAtTheirDefaults) {
    Use(R"({"parameters": {"Run": {"bool": true}, "Speed": {"float": 1.5}, "Lives": {"int": 3}, "Go": "trigger"},
            "states": {"Idle": {"clip": )" +
        HoldX(0) + "}}}");
    EXPECT_TRUE(animator->GetBool("Run"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.5f);
    EXPECT_EQ(animator->GetInteger("Lives"), 3);
    EXPECT_TRUE(animator->HasParameter("Go"));
}

// Tracks are matched to their targets one by one, so a missing object or a wrong number of values
// drops that track alone.
TEST_F(AnimTest, TrackWithoutItsTargetWarnsAndTheRestStillMoves) {
    // Captures from before the controller is in use, so a warning is caught whether it comes then
    // or in the first step.
    LogCapture log;
    Use(R"({"states": {"S": {"clip": {"length": 1, "tracks": [
              {"object": "Model/Arm", "property": "scale", "keys": [[0, [2, 2, 2]]]},
              {"component": "Tests.AnimListener", "property": "anchored", "keys": [[0, [1, 2, 3]]]},
              {"object": "Model", "property": "position", "keys": [[0, [7, 0, 0]]]}]}}}})");
    animator->Advance(kFrame);
    // The second step shows that the warnings are not repeated every frame.
    animator->Advance(kFrame);
    EXPECT_FLOAT_EQ(ModelPosition().x, 7);
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("Animator of 'Runner': clip 'states.S.clip' animates 'Model/Arm' scale, but 'Runner' has "
                            "no descendant 'Model/Arm'",
                            "Animator of 'Runner': clip 'states.S.clip' animates Tests.AnimListener.anchored with 3 "
                            "values, but it takes 2"));
}

// Halfway between the keys each kind of property gets its own conversion from the track's floats:
// whole number, double, four-part vector and colour.
TEST_F(AnimTest, EveryKindOfNumberAnimates) {
    Use(R"({"states": {"S": {"clip": {"length": 1, "tracks": [
              {"component": "Tests.AnimListener", "property": "frame", "keys": [[0, 0], [1, 5]]},
              {"component": "Tests.AnimListener", "property": "precise", "keys": [[0, 0], [1, 3]]},
              {"component": "Tests.AnimListener", "property": "corner", "keys": [[0, [0, 0, 0, 0]], [1, [2, 4, 6, 8]]]},
              {"component": "Tests.AnimListener", "property": "tint", "keys": [[0, [1, 0, 0, 1]], [1, [0, 0, 1, 0]]]}]}}}})");
    animator->Advance(0.5f);
    EXPECT_EQ(listener->frame, 3);  // 2.5, rounded
    EXPECT_DOUBLE_EQ(listener->precise, 1.5);
    EXPECT_EQ(listener->corner, Vector4(1, 2, 3, 4));
    EXPECT_EQ(listener->tint, Color(0.5f, 0, 0.5f, 0.5f));
}

// A property with a setter is written through it, so the setter's limits hold, and a path such as
// position.y changes one part of a value.
TEST_F(AnimTest, TracksWriteThroughSettersAndIntoParts) {
    Use(R"({"states": {"S": {"clip": {"length": 1, "tracks": [
              {"component": "Tests.AnimListener", "property": "volume", "keys": [[0, 0], [1, 4]]},
              {"object": "Model", "property": "position.y", "keys": [[0, 0], [1, 2]]}]}}}})");
    // Values the track does not mention; 5 and 7 must survive when only y is written.
    model->GetTransform().SetLocalPosition({5, 0, 7});
    animator->Advance(0.5f);
    EXPECT_EQ(listener->volume, 1);  // 2, kept in range by the setter
    // One Advance makes exactly one call, so setting up the controller writes nothing by itself.
    EXPECT_EQ(listener->volumeSets, 1);
    EXPECT_EQ(ModelPosition(), Vector3(5, 1, 7));
}

// The same tracks reach UI properties. At 0.25 s alpha is a quarter of 2 and the knob has moved a
// quarter of the way to (100, 40).
TEST_F(AnimTest, UiElementsFadeAndSlide) {
    ui::CreateUiObject("Knob", &root->GetTransform());
    auto* group = root->AddComponent<ui::CanvasGroup>();
    Use(R"({"states": {"Open": {"clip": {"length": 1, "tracks": [
              {"component": "Engine.UI.CanvasGroup", "property": "alpha", "keys": [[0, 0], [1, 2]]},
              {"object": "Knob", "property": "anchoredPosition", "keys": [[0, [0, 0]], [1, [100, 40]]]}]}}}})");
    animator->Advance(0.25f);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.5f);
    EXPECT_EQ(ui::RectTransform::Of(root->GetTransform().Find("Knob")->GetSceneObject())->GetAnchoredPosition(),
              Vector2(25, 10));
    animator->Advance(0.5f);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 1);  // 1.5, held in range by the group
}

// The values rise by 0.4 a step: 0.4 and 0.8 are taken, 1.2 is refused. That track stops there
// with its last good value, while the other track of the clip runs on to its end.
TEST_F(AnimTest, TrackWhoseSetterRefusesStopsWithOneWarning) {
    Use(R"({"states": {"S": {"clip": {"length": 1, "tracks": [
              {"component": "Tests.AnimListener", "property": "fragile", "keys": [[0, 0], [1, 4]]},
              {"object": "Model", "property": "position", "keys": [[0, [0, 0, 0]], [1, [4, 0, 0]]]}]}}}})");
    LogCapture log;
    for (int i = 0; i < 10; ++i) animator->Advance(0.1f);
    EXPECT_NEAR(listener->fragile, 0.8f, 1e-5f);  // the last value it took
    EXPECT_NEAR(ModelPosition().x, 4, 1e-5f);
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("Animator of 'Runner': writing Tests.AnimListener.fragile failed, so it is animated no "
                            "more: above 1"));
}

// In the frame ----------------------------------------------------------------------------------

TEST_F(AnimTest, FrameAdvancesEnabledAnimatorsAndDisablingFreezesThePose) {
    // The clip goes from 0 to 10 in 10 s, so x equals the seconds played: 30 frames of 0.1 s give
    // 3.
    Use(R"({"states": {"Move": {"clip": )" + MoveX(0, 10, 10) + "}}}");
    for (int i = 0; i < 30; ++i) app.Frame(0.1);
    const float moved = ModelPosition().x;
    EXPECT_NEAR(moved, 3, 1e-3f);
    animator->SetEnabled(false);
    for (int i = 0; i < 30; ++i) app.Frame(0.1);
    // Compared exactly, since a disabled animator must not write at all.
    EXPECT_EQ(ModelPosition().x, moved);
    EXPECT_EQ(AnimatorSystem::Current().Count(), 0u);
    // The 3 s spent disabled are not made up for: the next frame adds only its own 0.1.
    animator->SetEnabled(true);
    app.Frame(0.1);
    EXPECT_NEAR(ModelPosition().x, moved + 0.1f, 1e-4f);  // on from where it stopped
}

TEST_F(AnimTest, UnscaledAnimatorsRunAtTimeScaleZero) {
    // A second animator with a "Model" child of its own, since tracks find their objects by path
    // below the animator's object.
    SceneObject* panel = SceneObject::Create("Panel");
    SceneObject::Create("Model", panel->GetTransform());
    auto* menu = panel->AddComponent<Animator>();
    menu->unscaledTime = true;
    const std::string text = R"({"states": {"Move": {"clip": )" + MoveX(0, 10, 10) + "}}}";
    menu->controller = Controller(text);
    Use(text);
    // One frame at normal speed moves both models by 0.1. The ten at scale zero add 1 s to the
    // unscaled one alone, giving 1.1 against 0.1.
    app.Frame(0.1);
    Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i) app.Frame(0.1);
    EXPECT_NEAR(panel->GetTransform().Find("Model")->GetLocalPosition().x, 1.1f, 1e-3f);
    EXPECT_NEAR(ModelPosition().x, 0.1f, 1e-3f);
}

// Reads the model's position after the frame's animation.
class Watcher : public Component {
    ENGINE_OBJECT(Watcher, Component, "Tests.AnimWatcher")
public:
    // Must be set before a frame runs, because LateUpdate reads through it.
    Transform* target = nullptr;
    // A value the clip never produces, so a LateUpdate that never ran shows up in the test.
    float seen = -1;
    void LateUpdate() override { seen = target->GetLocalPosition().x; }
};

// If LateUpdate ran before the animation, `seen` would hold the first frame's x and lag behind by
// what the second frame adds.
TEST_F(AnimTest, LateUpdateSeesThisFramesPose) {
    Use(R"({"states": {"Move": {"clip": )" + MoveX(0, 10, 10) + "}}}");
    auto* watcher = root->AddComponent<Watcher>();
    watcher->target = &model->GetTransform();
    app.Frame(0.5);
    app.Frame(0.25);
    EXPECT_NEAR(watcher->seen, ModelPosition().x, 1e-6f);
    EXPECT_GT(watcher->seen, 0);
}

// Run is set on the copy alone. The copy must move its own Model child to 3, and the original must
// stay in Idle at 0, so neither parameters nor track targets may be shared.
TEST_F(AnimTest, ClonedAnimatorRunsOnItsOwnCopy) {
    Use(R"({"parameters": {"Run": "bool"},
            "states": {"Idle": {"clip": )" +
        HoldX(0) + R"(}, "Run": {"clip": )" + HoldX(3) + R"(}},
            "transitions": [{"from": "Idle", "to": "Run", "when": ["Run"]}]})");
    SceneObject* copy = World::Current().Clone(*root);
    auto* other = copy->GetComponent<Animator>();
    other->SetBool("Run", true);
    app.Frame(kFrame);
    app.Frame(kFrame);
    EXPECT_FLOAT_EQ(copy->GetTransform().Find("Model")->GetLocalPosition().x, 3);
    EXPECT_FLOAT_EQ(ModelPosition().x, 0);
}

} // namespace
} // namespace anim_tests
