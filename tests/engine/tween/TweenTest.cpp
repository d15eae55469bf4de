/*
 * Runs tweens, sequences and delayed calls through a headless app and checks the values they
 * write, frame by frame. A test starts tweens on local floats or on components, advances the clock
 * with Frames, then compares the result with a value worked out from the frame count. Each test in
 * the fixture gets its own app, and with it its own tween manager, whose active count shows
 * whether ended tweens were really dropped. Tweens begin and move only while frames run, so
 * settings chained right after making one still count. Durations are chosen in sixtieths of a
 * second, and checks for completion usually allow a frame or more of slack for rounding in the
 * summed time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using engine::Ease;
using engine::LoopType;
using engine::Quaternion;
using engine::SceneObject;
using engine::Sequence;
using engine::Tween;
using engine::Vector3;
using testing::ElementsAre;

namespace {

// A component to act as owner: destroying it, or its object, should stop the tweens tied to it.
// Its getter and setter have the shape the member form of Tween::To takes.
class Holder : public engine::Component {
    ENGINE_OBJECT(Holder, engine::Component, "Tests.TweenHolder")
public:
    float value = 0;
    // Filled by the callbacks of the mid-flight destruction test, so that a late callback touches
    // the component's own memory.
    std::vector<std::string> calls;
    float Get() const { return value; }
    void Set(float v) { value = v; }
};

// A value behind a getter and a setter, as code that tweens through members has it.
struct Settable {
    float value = 0;
    float Get() const { return value; }
    void Set(float v) {
        // Throws before writing, so value never passes limit through this setter.
        if (v > limit) throw std::runtime_error("setter refused");
        value = v;
    }
    // Declared after value so that aggregate initialisation can set it second: {2} keeps the huge
    // default, which leaves the setter accepting ordinary values, while {0, 0.5f} refuses anything
    // above a half.
    float limit = 1e30f;
};

// Makes a tween during its first Update, to see when such a tween begins to move.
class Maker : public engine::Component {
    ENGINE_OBJECT(Maker, engine::Component, "Tests.TweenMaker")
public:
    void Update() override {
        // Update runs every frame; without the flag each frame would start another tween on the
        // same value.
        if (made) return;
        made = true;
        Tween::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f, this).SetEase(Ease::Linear);
    }
    bool made = false;
    float value = 0;
};

constexpr float kFrame = 1.0f / 60.0f;

class Tweens : public testing::Test {
protected:
    // Creating an object needs a running app, which holds here because app and headless are
    // declared above holder and so are constructed first. Keep that order.
    Tweens() : holder(SceneObject::Create("Owner")->AddComponent<Holder>()) {}

    void Frames(int count) { headless.RunFrames(count); }
    // A float tween of `target`, owned by the holder unless told otherwise.
    Tween FloatTo(float& target, float end, float duration, const engine::Object* owner = nullptr) {
        // Both lambdas keep a reference to target, so it must stay alive and in place for as long
        // as frames run with the tween active.
        return Tween::To([&target] { return target; }, [&target](float v) { target = v; }, end, duration, owner);
    }
    // Counts the tweens of the current app's manager; zero at the end of a test shows nothing was
    // left behind.
    std::size_t Running() { return engine::TweenManager::Current().ActiveCount(); }

    engine::App app;
    engine::HeadlessBackend headless{app};
    Holder* holder;
};

TEST_F(Tweens, FloatTweenFollowsTheDefaultEaseAndEndsExactlyOnItsValue) {
    float value = 2;
    int completions = 0;
    FloatTo(value, 10, 1.0f).OnComplete([&] { ++completions; });
    Frames(30);
    // Thirty frames are half of the one second. OutQuad gives 0.75 there, so the value is 2 + 8 *
    // 0.75 = 8.
    EXPECT_NEAR(value, 2 + 8 * engine::EvaluateEase(Ease::OutQuad, 0.5f), 1e-4f);
    // The end falls around frame 60; 31 more frames after the first 30 leave one to spare. The
    // final value is then compared exactly, since the end must be written as given and not as an
    // eased approximation.
    EXPECT_TRUE(headless.RunUntil([&] { return completions > 0; }, 31));
    EXPECT_EQ(value, 10.0f);
    // Running on past the end shows that completion is reported once and that the tween has left
    // the manager.
    Frames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Running(), 0u);
}

// Drives the same movement in three ways, by reference to a float, by getter and setter lambdas
// and by member functions, and demands bit-equal values after every frame. A shortcut taken for
// plain fields may therefore not change the arithmetic.
TEST_F(Tweens, AFieldTweenMovesItsFloatExactlyAsASetterTweenWould) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> configure;
    };
    const std::vector<Case> cases = {
        {"default ease", [](Tween&) {}},
        {"back ease", [](Tween& t) { t.SetEase(Ease::OutBack, 3.0f); }},
        {"delay and yoyo loops", [](Tween& t) { t.SetDelay(0.1f).SetLoops(3, LoopType::Yoyo); }},
        {"snapping", [](Tween& t) { t.SetSnapping(); }},
        {"unscaled", [](Tween& t) { t.SetUnscaled(); }},
        {"update callback", [](Tween& t) { t.OnUpdate([] {}); }},
    };
    for (const Case& c : cases) {
        float field = 2, set = 2;
        Settable members{2};
        Tween byField = Tween::To(field, 9, 0.3f);
        Tween bySetter = FloatTo(set, 9, 0.3f);
        Tween byMembers = Tween::To<&Settable::Get, &Settable::Set>(members, 9, 0.3f);
        // All three are configured alike before any frame runs, so delay and loops apply from the
        // beginning.
        c.configure(byField);
        c.configure(bySetter);
        c.configure(byMembers);
        // The longest case lasts 0.1 + 3 * 0.3 = 1 second, or 60 frames, so 70 frames finish every
        // case. Its three yoyo loops are an odd number and so also end on 9.
        for (int frame = 0; frame < 70; ++frame) {
            Frames(1);
            ASSERT_EQ(field, set) << c.name << ", frame " << frame;
            ASSERT_EQ(members.value, set) << c.name << ", frame " << frame;
        }
        EXPECT_FALSE(byField.IsActive()) << c.name;
        EXPECT_FALSE(byMembers.IsActive()) << c.name;
        EXPECT_EQ(field, 9.0f) << c.name;
    }
    // A field tween stops with the owner it was given; a member tween of a component with the component.
    float field = 0;
    // Both tweens go from 0 to 1 over the same second with the same ease, which is why the two
    // values can be compared exactly after ten frames. Only the first is given an owner
    // explicitly.
    Tween::To(field, 1, 1.0f, holder);
    Tween::To<&Holder::Get, &Holder::Set>(*holder, 1, 1.0f);
    Frames(10);
    const float reached = field;
    EXPECT_EQ(holder->value, reached);
    // From here on holder points to a destroyed component, so the checks below read the local
    // field and the copy taken earlier.
    engine::Object::DestroyImmediate(&holder->GetSceneObject());
    Frames(10);
    EXPECT_GT(reached, 0.0f);
    EXPECT_EQ(field, reached);
    EXPECT_EQ(Running(), 0u);
}

// Two tweens write the same float, with 40 others made between them. Killing 30 of those must
// neither break the remaining handles nor change which of the two writes last.
TEST_F(Tweens, HandlesKeepTheirTweensAndTheOrderMadeWhileFinishedOnesAreClosedUp) {
    float shared = 0;
    Tween first = Tween::To(shared, 10, 1.0f);
    std::vector<float> values(40, 0.0f);
    std::vector<Tween> tweens;
    for (float& value : values) tweens.push_back(Tween::To(value, 1, 1.0f));
    Frames(5);
    // Killing most of them closes up the table: the survivors move to other places.
    for (std::size_t i = 0; i < tweens.size(); ++i)
        if (i % 4 != 1) tweens[i].Kill();
    // Made after the kills, so it must still come after first in the update order even if freed
    // places are used again.
    Tween second = Tween::To(shared, -10, 1.0f).SetEase(Ease::Linear);
    Frames(5);
    for (std::size_t i = 0; i < tweens.size(); ++i) EXPECT_EQ(tweens[i].IsActive(), i % 4 == 1) << i;
    // Tween 5 is one of the survivors (5 % 4 is 1). Killing it alone must stop its own value and
    // no neighbour's, which the comparison with this copy shows.
    const std::vector<float> before = values;
    tweens[5].Kill();
    Frames(5);
    for (std::size_t i = 1; i < values.size(); i += 4)
        if (i == 5)
            EXPECT_EQ(values[i], before[i]);
        else
            EXPECT_GT(values[i], before[i]) << i;
    // After 15 frames the first tween writes 10 * (1 - 0.75 * 0.75), about 4.4, while the second
    // has passed below zero. The sign of shared therefore tells which of them wrote last.
    EXPECT_TRUE(first.IsActive());
    // The later tween writes last in every frame, wherever the two now lie.
    EXPECT_LT(shared, 0.0f);
    // With the second gone, the first writes its own course again in the next frame. It computes
    // from its own start value, not from what shared held.
    second.Kill();
    Frames(1);
    EXPECT_GT(shared, 0.0f);
}

TEST_F(Tweens, StartValueIsReadWhenTheTweenBeginsAndCustomCurvesShapeIt) {
    float value = 0;
    FloatTo(value, 1, 1.0f).SetEase([](float t) { return t * t * t; }).SetDelay(0.5f);
    value = 0.5f;  // the tween has not begun: it starts from here
    // Thirty frames of delay, then thirty of movement. The cubic curve gives 0.5 * 0.5 * 0.5 =
    // 0.125 of the way from 0.5 to 1, which is 0.5625.
    Frames(30 + 30);
    EXPECT_NEAR(value, 0.5f + 0.5f * 0.125f, 1e-3f);
}

// The first frame only makes the tween, so the value is still 0; the second moves it by one frame
// of a one-second linear tween, 1/60.
TEST_F(Tweens, ATweenMadeDuringAFrameBeginsInTheNext) {
    Maker* maker = SceneObject::Create("Maker")->AddComponent<Maker>();
    Frames(1);
    ASSERT_TRUE(maker->made);
    EXPECT_EQ(maker->value, 0.0f);
    Frames(1);
    EXPECT_NEAR(maker->value, kFrame, 1e-6f);
}

// One loop is 0.5 seconds, or 30 frames. At frame 39 the second loop is 9/30 done, giving 0.3 on
// restart and 0.7 on the way back; at frame 75 an incremental tween has two whole loops and a half
// behind it, 2.5.
TEST_F(Tweens, DelayLoopsAndSnappingShapeTheValues) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> configure;
        int frames;
        float expected;
    };
    const std::vector<Case> cases = {
        {"delay holds the start", [](Tween& t) { t.SetDelay(0.5f); }, 30, 0.0f},
        {"delay then half way", [](Tween& t) { t.SetDelay(0.5f); }, 45, 0.5f},
        {"restart second loop", [](Tween& t) { t.SetLoops(2, LoopType::Restart); }, 39, 0.3f},
        {"restart ends at the end", [](Tween& t) { t.SetLoops(2, LoopType::Restart); }, 70, 1.0f},
        {"yoyo comes back", [](Tween& t) { t.SetLoops(2, LoopType::Yoyo); }, 39, 0.7f},
        {"yoyo ends at the start", [](Tween& t) { t.SetLoops(2, LoopType::Yoyo); }, 70, 0.0f},
        {"incremental goes on", [](Tween& t) { t.SetLoops(3, LoopType::Incremental); }, 75, 2.5f},
        {"incremental ends three ahead", [](Tween& t) { t.SetLoops(3, LoopType::Incremental); }, 100, 3.0f},
        {"endless loops keep going", [](Tween& t) { t.SetLoops(-1); }, 6 * 30 + 15, 0.5f},
        {"snapping rounds", [](Tween& t) { t.SetSnapping(); }, 10, 0.0f},
    };
    for (const Case& c : cases) {
        float value = 0;
        Tween tween = FloatTo(value, 1, 0.5f).SetEase(Ease::Linear);
        c.configure(tween);
        Frames(c.frames);
        EXPECT_NEAR(value, c.expected, 1e-3f) << c.name;
        // The endless case is still running here, and its lambdas refer to value, which goes out
        // of scope with this pass of the loop. Without the kill, the next case's frames would
        // write to a dead variable.
        tween.Kill();
    }
    float counted = 0;
    FloatTo(counted, 10, 1.0f).SetEase(Ease::Linear).SetSnapping();
    // A third of the way to 10 is 3.33, which snapping rounds to 3.
    Frames(20);
    EXPECT_EQ(counted, 3.0f);
}

TEST_F(Tweens, TimeScaleZeroHoldsScaledTweensAndDelayedCallsWhileUnscaledOnesRunOn) {
    float scaled = 0, unscaled = 0;
    bool called = false;
    app.GetClock().SetTimeScale(0);
    FloatTo(scaled, 1, 0.5f);
    FloatTo(unscaled, 1, 0.5f).SetUnscaled();
    Tween::DelayedCall(0.1f, [&] { called = true; });
    // One second of real time is twice the unscaled tween's length, while scaled time has not
    // moved at all.
    Frames(60);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FALSE(called);
    EXPECT_EQ(unscaled, 1.0f);
    app.GetClock().SetTimeScale(1);
    // The delayed call needs 6 frames of scaled time, and the seventh allows for rounding. The
    // frames spent at scale zero count for nothing.
    Frames(7);
    EXPECT_TRUE(called);
    Frames(30);
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(Tweens, UnscaledDelayedCallsRunOnRealTime) {
    bool called = false;
    app.GetClock().SetTimeScale(0);
    // The null is the owner, so no object's end cancels this call; the last argument puts it on
    // unscaled time. It is due at frame 30, hence the checks at 29 and 31.
    Tween::DelayedCall(0.5f, [&] { called = true; }, nullptr, true);
    Frames(29);
    EXPECT_FALSE(called);
    Frames(2);
    EXPECT_TRUE(called);
}

TEST_F(Tweens, KillingWithCompletionJumpsToTheEndAndCompletesOnce) {
    float value = 0;
    int completions = 0;
    Tween tween = FloatTo(value, 5, 1.0f).OnComplete([&] { ++completions; });
    Frames(10);
    // Kill(true) writes the end value and calls OnComplete before it returns; no frame runs
    // between the call and the checks.
    tween.Kill(true);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    // Killing through the handle of an ended tween does nothing, with or without completion, so
    // callers need not ask IsActive first.
    tween.Kill(true);
    tween.Kill(false);
    Frames(60);
    EXPECT_EQ(completions, 1);

    float unstarted = 1;
    int unstartedCompletions = 0;
    // No frame has run for this tween, so its start value may not have been read yet; completing
    // must still reach the end value.
    Tween fresh = FloatTo(unstarted, 4, 1.0f).OnComplete([&] { ++unstartedCompletions; });
    fresh.Kill(true);
    EXPECT_EQ(unstarted, 4.0f);
    EXPECT_EQ(unstartedCompletions, 1);
}

// Kill without an argument means no completion: the value stays where the last frame put it and
// OnComplete is not called.
TEST_F(Tweens, KillingWithoutCompletionLeavesTheValueWhereItIs) {
    float value = 0;
    bool completed = false;
    Tween tween = FloatTo(value, 5, 1.0f).OnComplete([&] { completed = true; });
    Frames(30);
    const float reached = value;
    tween.Kill();
    Frames(60);
    EXPECT_EQ(value, reached);
    EXPECT_GT(reached, 0.0f);
    EXPECT_FALSE(completed);
}

TEST_F(Tweens, KillByIdEndsEveryTweenWithThatId) {
    float a = 0, b = 0, other = 0;
    int completions = 0;
    FloatTo(a, 1, 1.0f).SetId("Lol").OnComplete([&] { ++completions; });
    FloatTo(b, 1, 1.0f).SetId("Lol").OnComplete([&] { ++completions; });
    FloatTo(other, 1, 1.0f).SetId("Other");
    Frames(10);
    // The result is the number of tweens ended, here both carrying the id. They are completed on
    // the spot, and a second call finds none left.
    EXPECT_EQ(Tween::KillById("Lol", true), 2);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(Tween::KillById("Lol"), 0);
    EXPECT_EQ(Tween::KillById("Never used"), 0);
    Frames(1);
    EXPECT_GT(other, 0.0f);
    EXPECT_LT(other, 1.0f);
}

TEST_F(Tweens, ReplacingATweenByIdStartsFromWhereTheFirstGot) {
    float tilt = 0;
    const auto tiltTo = [&](float target) {
        // Has to come before the new tween takes the same id, or it would end that one too. It
        // does not complete, so tilt keeps its present value as the next start.
        Tween::KillById("Lol");
        FloatTo(tilt, target, 0.2f).SetId("Lol");
    };
    tiltTo(-50);
    // Six of twelve frames with the default ease bring tilt to about -37.5. The next tween must
    // rise from there towards 0 rather than jump to -50 first.
    Frames(6);
    const float reached = tilt;
    tiltTo(0);
    Frames(1);
    EXPECT_LT(reached, 0.0f);
    EXPECT_GT(tilt, reached);
    Frames(20);
    EXPECT_EQ(tilt, 0.0f);
}

// Each case destroys the owner in another way after ten frames, then runs two seconds more, past
// the end of the one-second tween and the half-second call, so anything left alive would have
// fired.
TEST_F(Tweens, DestroyingTheOwnerMidFlightEndsItsTweensWithoutCallingBack) {
    struct Case {
        const char* name;
        std::function<void(Holder&)> destroy;
        // Whether the scene object itself dies, and not just its component.
        bool objectGoes;
    };
    const std::vector<Case> cases = {
        {"deferred destroy of the object", [](Holder& h) { engine::Object::Destroy(&h.GetSceneObject()); }, true},
        {"immediate destroy of the object", [](Holder& h) { engine::Object::DestroyImmediate(&h.GetSceneObject()); }, true},
        {"the owning component alone", [](Holder& h) { engine::Object::DestroyImmediate(&h); }, false},
        {"the parent of the object",
         [](Holder& h) { engine::Object::DestroyImmediate(&h.GetTransform().GetParent()->GetSceneObject()); }, true},
    };
    for (const Case& c : cases) {
        const engine::Ref<SceneObject> parent = SceneObject::Create("Parent");
        Holder* owner = SceneObject::Create("Child", parent->GetTransform())->AddComponent<Holder>();
        // Tests false once the component is destroyed, which lets a callback tell that it came too
        // late. The raw owner pointer gives no such sign.
        const engine::Ref<Holder> alive = owner;
        int late = 0;
        // The callbacks also write into the owner: one running after its destruction would be a
        // use after free that the sanitizer reports.
        const auto note = [alive, &late, owner](const char* what) {
            if (!alive) ++late;
            owner->calls.push_back(what);
        };
        Tween::To([owner] { return owner->value; }, [owner](float v) { owner->value = v; }, 1.0f, 1.0f, owner)
            .OnUpdate([note] { note("update"); })
            .OnComplete([note] { note("complete"); });
        Tween::DelayedCall(0.5f, [note] { note("delayed"); }, owner);
        // Tied to the transform and given no owning component, so it outlives the removal of
        // Holder alone and ends only with the object. It loops endlessly, so it cannot stop by
        // finishing.
        Tween spin = Tween::PunchScale(owner->GetTransform(), Vector3::one, 1.0f).SetLoops(-1);
        Frames(10);
        c.destroy(*owner);
        Frames(120);
        EXPECT_EQ(late, 0) << c.name;
        EXPECT_EQ(spin.IsActive(), !c.objectGoes) << c.name;
        // The last case has already destroyed the parent, and the reference is then null. In the
        // others this takes the child down too, which must end the spin that survived the
        // component.
        if (parent) engine::Object::DestroyImmediate(parent.Get());
        EXPECT_FALSE(spin.IsActive()) << c.name;
    }
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tweens, AnOwnerDestroyedByItsOwnCallbackHearsNothingMore) {
    Holder* owner = SceneObject::Create("Doomed")->AddComponent<Holder>();
    int updates = 0;
    bool completed = false;
    // The animated float lives inside the component the callback destroys, so the tween has to
    // stop within that same update: no further write, no second update and no completion.
    FloatTo(owner->value, 1, 1.0f, owner)
        .OnUpdate([&updates, owner] {
            ++updates;
            engine::Object::DestroyImmediate(&owner->GetSceneObject());
        })
        .OnComplete([&] { completed = true; });
    Frames(60);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(completed);
}

TEST_F(Tweens, PunchesSwingAroundRestAndEndExactlyAtRest) {
    engine::Transform& t = holder->GetTransform();
    t.SetLocalScale({1, 2, 1});
    t.SetLocalPosition({3, 0, -1});
    Tween::PunchScale(t, {0.2f, 0.2f, 0.2f}, 0.5f, 6, 1.0f).SetEase(Ease::Linear);
    Tween::PunchPosition(t, {0, 1, 0}, 0.5f, 3, 0.0f).SetEase(Ease::Linear);
    float highest = 0, lowest = 10, lowestY = 10, highestY = -10;
    // Stops at 29 frames, one short of the half second, so all samples are taken while both
    // punches are still swinging.
    for (int i = 0; i < 29; ++i) {
        Frames(1);
        highest = std::max(highest, t.GetLocalScale().x);
        lowest = std::min(lowest, t.GetLocalScale().x);
        highestY = std::max(highestY, t.GetLocalPosition().y);
        lowestY = std::min(lowestY, t.GetLocalPosition().y);
    }
    EXPECT_GT(highest, 1.15f);
    EXPECT_LT(lowest, 0.9f);  // elasticity 1 swings past rest
    EXPECT_GT(highestY, 0.8f);
    EXPECT_GE(lowestY, 0.0f);  // elasticity 0 never does
    // Past the end, scale and position must equal the resting values exactly; any remainder would
    // add up over repeated punches.
    Frames(5);
    EXPECT_EQ(t.GetLocalScale(), Vector3(1, 2, 1));
    EXPECT_EQ(t.GetLocalPosition(), Vector3(3, 0, -1));

    Tween again = Tween::PunchScale(t, {0.3f, 0.3f, 0.3f}, 1.0f, 10, 1.0f);
    Frames(7);
    EXPECT_NE(t.GetLocalScale(), Vector3(1, 2, 1));
    // Completing a punch in mid-swing means returning to rest, since that is where a punch ends.
    again.Kill(true);
    EXPECT_EQ(t.GetLocalScale(), Vector3(1, 2, 1));
}

TEST_F(Tweens, JumpsArcAboveTheLineAndLandExactlyOnTheTarget) {
    engine::Transform& t = holder->GetTransform();
    t.SetPosition({0, 2, 0});
    int landings = 0;
    Tween::Jump(t, {4, 0, 0}, 1.0f, 1, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++landings; });
    // Half way, the straight line from height 2 to height 0 is at 1, and the single arc adds its
    // full height of 1.
    Frames(30);
    EXPECT_NEAR(t.GetPosition().x, 2.0f, 1e-3f);
    EXPECT_NEAR(t.GetPosition().y, 1.0f + 1.0f, 1e-3f);
    Frames(31);
    EXPECT_EQ(t.GetPosition(), Vector3(4, 0, 0));
    EXPECT_EQ(landings, 1);

    t.SetPosition({0, 0, 0});
    Tween::Jump(t, {0, 0, 8}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    // Two jumps in one second take 30 frames each, so frame 15 is the top of the first and frame
    // 30 the landing between them.
    Frames(15);
    EXPECT_NEAR(t.GetPosition().y, 2.0f, 1e-3f);  // top of the first arc
    Frames(15);
    EXPECT_NEAR(t.GetPosition().y, 0.0f, 1e-3f);  // touching down between the two
    Frames(31);
    EXPECT_EQ(t.GetPosition(), Vector3(0, 0, 8));
}

TEST_F(Tweens, TransformTweensReachTheirTargetsAndRotationsTurnTheShortWay) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    engine::Transform& child = SceneObject::Create("Child", parent->GetTransform())->GetTransform();
    engine::Transform& t = holder->GetTransform();
    // From 350 to 10 degrees the short way is 20 degrees through 0, so half way the rotation is
    // close to identity. The long way would pass 180.
    t.SetRotation(Quaternion::Euler(0, 350, 0));
    Tween::Move(child, {1, 2, 3}, 0.5f);
    Tween::MoveLocal(t, {-1, 0, 4}, 0.5f);
    Tween::Scale(t, 3.0f, 0.5f);
    Tween::Rotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Tween::RotateLocal(child, {90, 0, 0}, 0.5f);
    Frames(30);
    EXPECT_LT(Quaternion::Angle(t.GetRotation(), Quaternion::identity), 1.0f);  // through 0, not 180
    Frames(31);
    // The child's parent stands at x = 10, so its world position comes out of a conversion and is
    // compared with a tolerance. Values set in local space are compared exactly.
    EXPECT_LT(Vector3::Distance(child.GetPosition(), {1, 2, 3}), 1e-5f);
    EXPECT_EQ(child.GetLocalRotation(), Quaternion::Euler(90, 0, 0));
    EXPECT_EQ(t.GetLocalPosition(), Vector3(-1, 0, 4));
    EXPECT_EQ(t.GetLocalScale(), Vector3(3, 3, 3));
    EXPECT_EQ(t.GetRotation(), Quaternion::Euler(0, 10, 0));
}

// On the time line a and b share frames 0 to 30, c takes 30 to 45, the callback stands at 45 and
// the interval runs to 60.
TEST_F(Tweens, SequencesPlaceTweensInTurnAndSideBySide) {
    float a = 0, b = 0, c = 0;
    std::vector<std::string> events;
    Sequence sequence = Sequence::Create();
    sequence.Append(FloatTo(a, 1, 0.5f).SetEase(Ease::Linear))
        .Join(FloatTo(b, 1, 0.5f).SetEase(Ease::Linear))
        .Append(FloatTo(c, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] { events.push_back("c"); }))
        .AppendCallback([&] { events.push_back("callback"); })
        .AppendInterval(0.25f);
    sequence.OnComplete([&] { events.push_back("sequence"); });
    Frames(15);
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    EXPECT_EQ(c, 0.0f);
    // Frame 39 is 9 frames into c's 15, hence 0.6.
    Frames(24);
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(c, 0.6f, 1e-3f);
    EXPECT_TRUE(events.empty());
    Frames(7);
    EXPECT_THAT(events, ElementsAre("c", "callback"));
    // At frame 59 the trailing interval still holds back the sequence's own completion, though
    // nothing is left to move.
    Frames(13);
    EXPECT_THAT(events, ElementsAre("c", "callback"));
    Frames(2);
    EXPECT_THAT(events, ElementsAre("c", "callback", "sequence"));
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tweens, SequencesAreKilledAsOne) {
    for (const bool complete : {false, true}) {
        float a = 0, b = 0;
        int completions = 0;
        Sequence sequence = Sequence::Create();
        sequence.Append(FloatTo(a, 1, 0.5f).OnComplete([&] { ++completions; }))
            .Append(FloatTo(b, 1, 0.5f).OnComplete([&] { ++completions; }))
            .AppendCallback([&] { ++completions; });
        sequence.OnComplete([&] { ++completions; });
        Frames(10);
        // After ten frames a is under way and b has not begun. Completing runs both tweens'
        // callbacks, the placed callback and the sequence's own, four in all; plain killing runs
        // none and leaves b untouched.
        sequence.Kill(complete);
        EXPECT_EQ(Running(), 0u);
        Frames(90);
        if (complete) {
            EXPECT_EQ(a, 1.0f);
            EXPECT_EQ(b, 1.0f);
            EXPECT_EQ(completions, 4);
        } else {
            EXPECT_LT(a, 1.0f);
            EXPECT_EQ(b, 0.0f);
            EXPECT_EQ(completions, 0);
        }
    }
}

TEST_F(Tweens, SequencesRunUnscaledAndLoop) {
    float value = 0;
    int calls = 0;
    app.GetClock().SetTimeScale(0);
    Sequence sequence = Sequence::Create();
    sequence.Append(FloatTo(value, 1, 0.25f).SetEase(Ease::Linear)).AppendCallback([&] { ++calls; });
    // Set on the sequence, unscaled time also carries the tween inside it, which moves although
    // the time scale is zero.
    sequence.SetUnscaled().SetLoops(2, LoopType::Yoyo);
    Frames(16);
    EXPECT_EQ(calls, 1);  // the first loop ended: the callback ran and the way back began
    EXPECT_NEAR(value, 1.0f - 1.0f / 15.0f, 1e-3f);
    // One loop is 15 frames, so frame 23 is 8 frames into the way back. By frame 33 both loops are
    // over, and the callback did not run again while going backwards.
    Frames(7);
    EXPECT_NEAR(value, 1.0f - 8.0f / 15.0f, 1e-3f);
    Frames(10);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(sequence.IsActive());

    Sequence restart = Sequence::Create();
    restart.AppendInterval(0.1f).AppendCallback([&] { ++calls; });
    restart.SetUnscaled().SetLoops(3);
    // Three loops of 6 frames fit easily into 30. Loops that restart run the callback each time,
    // adding three calls to the one before.
    Frames(30);
    EXPECT_EQ(calls, 1 + 3);
}

// An endless tween has no length to place, a tween belongs to one sequence at most, a sequence
// cannot hold itself, and nothing can be appended once it has begun to play. A missing getter is
// refused when the tween is made.
TEST_F(Tweens, SequencesRefuseTweensTheyCannotPlay) {
    float value = 0;
    Sequence sequence = Sequence::Create();
    EXPECT_THROW(sequence.Append(FloatTo(value, 1, 1).SetLoops(-1)), std::invalid_argument);
    Tween placed = FloatTo(value, 1, 1);
    sequence.Append(placed);
    EXPECT_THROW(Sequence::Create().Append(placed), std::logic_error);
    EXPECT_THROW(sequence.Append(sequence), std::invalid_argument);
    Frames(2);
    EXPECT_THROW(sequence.Append(FloatTo(value, 1, 1)), std::logic_error);
    EXPECT_THROW(Tween::To(nullptr, [](float) {}, 1, 1), std::invalid_argument);
}

TEST_F(Tweens, ThrowingCallbacksAreLoggedAndAThrowingSetterEndsItsTween) {
    engine::LogCapture log;
    float value = 0;
    bool completed = false;
    // A throwing update callback is logged, and the tween still goes on to its end and completes.
    FloatTo(value, 1, 0.1f).OnUpdate([] { throw std::runtime_error("update broke"); }).OnComplete([&] {
        completed = true;
    });
    bool failedCompleted = false;
    Tween failing = Tween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1, 1.0f)
                        .OnComplete([&] { failedCompleted = true; });
    // The setter refuses values above 0.5, so this tween fails part of the way, after some writes
    // have succeeded.
    Settable refusing{0, 0.5f};
    Tween failingMember = Tween::To<&Settable::Get, &Settable::Set>(refusing, 1, 0.1f);
    // The one-second tween is only ten frames old here, so its being inactive below comes from the
    // throw and not from having finished.
    Frames(10);
    EXPECT_FALSE(failingMember.IsActive());
    EXPECT_LE(refusing.value, 0.5f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "setter refused"));
    EXPECT_TRUE(completed);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "update broke"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "setter broke"));
    EXPECT_FALSE(failing.IsActive());
    EXPECT_FALSE(failedCompleted);
}

TEST_F(Tweens, CallbacksMayMakeAndKillTweensFreely) {
    // Sized once and never grown, because the tweens made below keep references to its elements.
    std::vector<float> values(600, 0.0f);
    std::vector<Tween> made;
    float first = 0, victim = 0;
    Tween victimTween = FloatTo(victim, 1, 1.0f);
    // Each update adds up to 300 tweens while the manager is in the middle of its own update, and
    // kills another one with completion. Two updates reach the 600 that values can hold.
    FloatTo(first, 1, 0.1f).OnUpdate([&] {
        victimTween.Kill(true);
        for (int i = 0; i < 300 && made.size() < values.size(); ++i)
            made.push_back(FloatTo(values[made.size()], 1, 0.2f));
    }).OnComplete([&] { Tween::KillById("none"); for (Tween& t : made) t.Kill(); });
    Frames(30);
    EXPECT_EQ(victim, 1.0f);
    EXPECT_EQ(first, 1.0f);
    EXPECT_EQ(Running(), 0u);
}

TEST(TweenHandles, AHandleFromAnEndedAppNeverReachesALaterTween) {
    Tween stale;
    {
        engine::App first;
        float value = 0;
        // Captures a local that dies with this block, so nothing may call these lambdas after the
        // app has ended.
        stale = Tween::To([&] { return value; }, [&](float v) { value = v; }, 1, 1);
        EXPECT_TRUE(stale.IsActive());
    }
    EXPECT_FALSE(stale.IsActive());
    // No app exists at this point; killing through the stale handle must still be harmless.
    stale.Kill(true);
    engine::App second;
    float value = 0;
    Tween fresh = Tween::To([&] { return value; }, [&](float v) { value = v; }, 1, 1);
    EXPECT_FALSE(stale.IsActive());
    stale.Kill(true);
    // If this delay reached the fresh tween, the half second run below would leave value at 0. The
    // final check thus also shows that the stale handle changed nothing.
    stale.SetDelay(5);
    EXPECT_TRUE(fresh.IsActive());
    engine::HeadlessBackend(second).RunFrames(30);
    EXPECT_GT(value, 0.0f);
}

} // namespace
