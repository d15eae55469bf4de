// The movement framework: the input slots that join sources and movement components, the two swerve
// sources, and the character-controller movement.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "movement/MovementTestSupport.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/movement/CharacterControllerMove.h"
#include "quorvel/movement/JoystickInput.h"
#include "quorvel/movement/MoveBase.h"
#include "quorvel/movement/SwerveInputSources.h"
#include "ui/UiTestSupport.h"

namespace {

using engine::SceneObject;
using engine::Vector2;
using movement_tests::MovementTest;
using testing::ElementsAre;

// Has no behaviour of its own. It only gives a callback a receiver whose life the slot can follow.
class Listener : public engine::Component {
    ENGINE_OBJECT(Listener, engine::Component, "Tests.Movement.Listener")
};

// The callbacks all carry the name "Hear", and `name` is merely what they write into `calls`. That
// list is held by reference, so it must outlive each Invoke that can reach the callback.
InputBase::Callback Hear(Listener& receiver, std::vector<std::string>& calls, std::string name) {
    return InputBase::Callback::Named(receiver, "Hear", [&calls, name](const Vector2*) { calls.push_back(name); });
}

TEST_F(MovementTest, SlotsCallTheirLiveReceiversInOrderAndNeverADestroyedOne) {
    engine::RegisterType<Listener>();
    auto* first = SceneObject::Create("first")->AddComponent<Listener>();
    auto* second = SceneObject::Create("second")->AddComponent<Listener>();
    std::vector<std::string> calls;
    InputBase::OnInputPressed.Add(Hear(*first, calls, "first"));
    InputBase::OnInputPressed.Add(Hear(*second, calls, "second"));
    InputBase::OnInputPressed.Invoke();
    EXPECT_THAT(calls, ElementsAre("first", "second"));

    // The first receiver goes without leaving the slot.
    engine::Object::DestroyImmediate(&first->GetSceneObject());
    InputBase::OnInputPressed.Invoke();
    // Only "second" is added by this Invoke, since the slot skips a receiver that no longer
    // exists.
    EXPECT_THAT(calls, ElementsAre("first", "second", "second"));
    EXPECT_TRUE(InputBase::OnInputPressed.HasCallbacks());

    // Removal is by receiver and name, whatever the callable.
    EXPECT_TRUE(InputBase::OnInputPressed.Remove(InputBase::Callback::Named(*second, "Hear", [](const Vector2*) {})));
    // The destroyed receiver was never removed by hand, yet it does not count as a callback once
    // the live one has gone.
    EXPECT_FALSE(InputBase::OnInputPressed.HasCallbacks());
    InputBase::OnInputPressed.Invoke();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(MovementTest, AMovementHearsTheSlotsOnlyWhileEnabledAndAReleaseZeroesItsDirection) {
    auto* move = SceneObject::Create("runner")->AddComponent<SwipeMove>();
    InputBase::OnInputPressed.Invoke();
    InputBase::OnInputDrag.Invoke(Vector2(0.5f, 1.0f));
    EXPECT_TRUE(move->IsPressed());
    EXPECT_EQ(move->direction, Vector2(0.5f, 1.0f));

    move->SetEnabled(false);
    InputBase::OnInputDrag.Invoke(Vector2(-1.0f, 1.0f));
    InputBase::OnInputReleased.Invoke();
    // The release came while the component was disabled and was missed, so both the press and the
    // last direction stay as they were. Enabling the component does not catch up on it.
    EXPECT_TRUE(move->IsPressed());
    EXPECT_EQ(move->direction, Vector2(0.5f, 1.0f));

    move->SetEnabled(true);
    InputBase::OnInputReleased.Invoke();
    EXPECT_FALSE(move->IsPressed());
    EXPECT_EQ(move->direction, Vector2(0.0f, 0.0f));
    // A new press does not bring the last direction back.
    InputBase::OnInputPressed.Invoke();
    EXPECT_EQ(move->direction, Vector2(0.0f, 0.0f));
}

TEST_F(MovementTest, CanMoveNeedsTheSwitchAndAFingerOrConstantForward) {
    // The rule behind the table is shouldMove && (pressed || constantForward). The last case has
    // the switch alone, which is not enough.
    struct Case {
        bool pressed, constantForward, shouldMove, canMove;
    };
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
        {true, false, true, true},    {false, true, true, true},   {false, false, true, false},
    };
    auto* move = SceneObject::Create("runner")->AddComponent<SwipeMove>();
    for (const Case& c : cases) {
        move->ShouldPress(c.pressed);
        move->moveData.constantForward = c.constantForward;
        move->ShouldMove(c.shouldMove);
        EXPECT_EQ(move->CanMove(), c.canMove) << c.pressed << c.constantForward << c.shouldMove;
    }
    move->ChangeSpeed(0.5f);
    // ChangeSpeed takes a factor: half of the full speed of 15 is 7.5.
    EXPECT_FLOAT_EQ(move->Speed(), 7.5f);
}

// Joins a path source to a movement through the static slots alone; neither object is given a
// pointer to the other.
class PathSource : public MovementTest {
protected:
    PathSource() {
        source = SceneObject::Create("input")->AddComponent<SwerveInput_Path>();
        listener = SceneObject::Create("runner")->AddComponent<SwipeMove>();
    }
    SwerveInput_Path* source = nullptr;
    SwipeMove* listener = nullptr;
};

TEST_F(PathSource, AWholeScreenSwipeAimsAtOneButTheValueMovesOneFrameTimeAFrame) {
    const float frame = 1.0f / 60.0f;
    Down(0.0f);
    Frames(1);
    EXPECT_TRUE(listener->IsPressed());
    for (int i = 1; i <= 30; ++i) {
        // The finger moves on by a full width of 1080 in each frame, far past the edge of the
        // screen, so the target stays 1. The value may only approach it by 1/60 a frame and stands
        // at 0.5 after 30 frames.
        MoveTo(1080.0f * static_cast<float>(i));
        Frames(1);
        EXPECT_NEAR(source->_horizontalValue, frame * static_cast<float>(i), 1e-5f) << "frame " << i;
    }
    EXPECT_NEAR(listener->direction.x, 0.5f, 1e-5f);
    EXPECT_EQ(listener->direction.y, 1.0f);

    // A resting finger keeps dragging, and the value drifts back at one unit a second.
    for (int i = 1; i <= 15; ++i) {
        Frames(1);
        EXPECT_NEAR(listener->direction.x, 0.5f - frame * static_cast<float>(i), 1e-5f) << "frame " << i;
    }
    // A swipe to the left turns it back the other way, by one frame time.
    MoveTo(1080.0f * 30.0f - 540.0f);
    Frames(1);
    EXPECT_NEAR(source->_horizontalValue, 0.25f - frame, 1e-5f);

    // With nobody listening for drags the value is not updated.
    listener->SetEnabled(false);
    MoveTo(1080.0f * 40.0f);
    Frames(5);
    EXPECT_NEAR(source->_horizontalValue, 0.25f - frame, 1e-5f);

    // The release takes one more step towards 0 and lifts the finger.
    listener->SetEnabled(true);
    // The press is set by hand, so that the release has a state to clear without depending on what
    // disabling did to it.
    listener->ShouldPress(true);
    Up(1080.0f * 40.0f);
    Frames(1);
    EXPECT_NEAR(source->_horizontalValue, 0.25f - 2.0f * frame, 1e-5f);
    EXPECT_FALSE(listener->IsPressed());
    // The source's value is still above 0 here. The direction is zero because the movement resets
    // it on release and not because the value has arrived there.
    EXPECT_EQ(listener->direction, Vector2(0.0f, 0.0f));
}

TEST_F(PathSource, WithNoScreenWidthYetASwipeDoesNotSteer) {
    // Dividing the swipe by a width of 0 would give no usable number, so the source must treat it
    // as no steering. The forward part of the direction stays 1.
    app.SetScreen(0, 0);
    Down(0.0f);
    Frames(1);
    MoveTo(300.0f);
    Frames(1);
    EXPECT_EQ(source->_horizontalValue, 0.0f);
    EXPECT_EQ(listener->direction, Vector2(0.0f, 1.0f));
}

TEST_F(MovementTest, TheDefaultSourceReportsTheRawPixelsOfEachFrameAtSixtyFramesASecond) {
    SceneObject::Create("input")->AddComponent<SwerveInput_Default>();
    auto* listener = SceneObject::Create("runner")->AddComponent<SwipeMove>();
    Down(100.0f);
    Frames(1);
    const float moves[] = {130.0f, 110.0f, 110.0f, 400.0f};
    // Each value is the difference from the frame before: 130 - 100, 110 - 130, 110 - 110 and 400
    // - 110. The third shows that a resting finger reports 0 and does not repeat the last
    // movement.
    const float expected[] = {30.0f, -20.0f, 0.0f, 290.0f};
    for (int i = 0; i < 4; ++i) {
        MoveTo(moves[i]);
        Frames(1);
        EXPECT_NEAR(listener->direction.x, expected[i], 1e-3f) << "frame " << i;
        EXPECT_EQ(listener->direction.y, 0.0f);
    }
    Up(400.0f);
    Frames(1);
    EXPECT_FALSE(listener->IsPressed());
}

class CharacterRun : public MovementTest {
protected:
    // The runner carries the position and its child the turn, so the tests read the two from
    // different objects. Moving needs both shouldMove and a press, and the press is raised after
    // the component exists, as a slot only reaches those already listening.
    CharacterRun() {
        runner = SceneObject::Create("runner");
        runner->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        model = SceneObject::Create("model", runner->GetTransform());
        move = runner->AddComponent<CharacterControllerMove>();
        move->moveData.useRotation = true;
        move->shouldMove = true;
        InputBase::OnInputPressed.Invoke();
    }
    SceneObject* runner = nullptr;
    SceneObject* model = nullptr;
    CharacterControllerMove* move = nullptr;
};

TEST_F(CharacterRun, NeverLeavesItsLimitsEvenWhenPushedAndTurnsAtMostFortyFiveDegrees) {
    // Steered hard right for two seconds, then put far outside: it is held at the limit either way.
    InputBase::OnInputDrag.Invoke(Vector2(100.0f, 0.0f));
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // Checked in each frame, so that a step past the limit shows even if the next frame would
        // pull the runner back.
        ASSERT_LE(runner->GetTransform().GetPosition().x, 4.0f + 1e-4f) << "frame " << i;
    }
    EXPECT_NEAR(runner->GetTransform().GetPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(model->GetTransform().GetEulerAngles().y, 45.0f, 0.5f);
    // Placed 5 units outside the limit of -4, the runner has to be back on it after a single
    // frame, with no gradual return.
    runner->GetTransform().SetPosition({-9.0f, 1.0f, 0.0f});
    InputBase::OnInputDrag.Invoke(Vector2(-1.0f, 0.0f));
    Frames(1);
    EXPECT_NEAR(runner->GetTransform().GetPosition().x, -4.0f, 1e-4f);
}

TEST_F(CharacterRun, ASpeedOfZeroStopsTheRunForwardButNotSideways) {
    move->ChangeSpeed(0.0f);
    InputBase::OnInputDrag.Invoke(Vector2(2.0f, 1.0f));
    Frames(30);
    const engine::Vector3 at = runner->GetTransform().GetPosition();
    EXPECT_NEAR(at.z, 0.0f, 1e-3f);
    // Sideways movement does not use the speed factor: 2 units a second over 30 frames, half a
    // second, makes 1.
    EXPECT_NEAR(at.x, 1.0f, 0.05f);
}

TEST_F(CharacterRun, AfterAReleaseAFingerDownAgainRunsStraightAhead) {
    InputBase::OnInputDrag.Invoke(Vector2(3.0f, 1.0f));
    Frames(10);
    InputBase::OnInputReleased.Invoke();
    // The press brings no drag with it, so the direction is still the zero left by the release. No
    // frame runs before the position is read, which makes `before` the exact starting point.
    InputBase::OnInputPressed.Invoke();
    const engine::Vector3 before = runner->GetTransform().GetPosition();
    Frames(60);
    const engine::Vector3 after = runner->GetTransform().GetPosition();
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    // Sixty frames are one second, and the full speed is 15 units a second.
    EXPECT_NEAR(after.z - before.z, 15.0f, 0.3f);
    EXPECT_NEAR(model->GetTransform().GetEulerAngles().y, 0.0f, 0.5f);
}

// Records what a movement hears, in order.
class Recorder : public MoveBase {
    ENGINE_OBJECT(Recorder, MoveBase, "Tests.Movement.Recorder")
public:
    std::vector<std::string> heard;
    void Update() override {}
};

class JoystickSource : public ui_tests::UiTest {
protected:
    JoystickSource() {
        Quorvel::RegisterFrameworkTypes();
        engine::RegisterType<Recorder>();
        // The slots are static and could hold callbacks from earlier tests. They must be cleared
        // before the mover is made, or its own registration would be lost as well.
        InputBase::OnInputPressed.Clear();
        InputBase::OnInputReleased.Clear();
        InputBase::OnInputDrag.Clear();
        Screen(1080, 1920);
        SceneObject* area = Element("area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        area->AddComponent<engine::ui::Image>();
        SceneObject* ring = Box("ring", {200, 200}, area);
        auto* joystick = area->AddComponent<engine::ui::OnScreenJoystick>();
        joystick->background = &RT(*ring);
        area->AddComponent<JoystickInput>();
        mover = SceneObject::Create("mover")->AddComponent<Recorder>();
        const auto note = [this](const char* what) {
            return InputBase::Callback::Named(*mover, what, [this, what](const Vector2* drag) {
                // Presses and releases come without a vector, so a null drag leaves just the
                // label. A drag adds its x, which std::to_string writes with six decimals.
                mover->heard.push_back(drag ? std::string(what) + " " + std::to_string(drag->x) : what);
            });
        };
        InputBase::OnInputPressed.Add(note("pressed"));
        InputBase::OnInputDrag.Add(note("drag"));
        InputBase::OnInputReleased.Add(note("released"));
    }
    Recorder* mover = nullptr;
};

TEST_F(JoystickSource, AMovementHearsThePressesFirstDirectionBeforeThePress) {
    engine::InputSystem& fingers = app.Subsystem<engine::InputSystem>();
    fingers.FingerDown(1, {590, 960});
    backend.RunFrames(1);
    fingers.FingerMove(1, {440, 960});
    backend.RunFrames(1);
    fingers.FingerUp(1, {440, 960});
    backend.RunFrames(1);
    // The ring is 200 wide around x = 540, so its radius is 100: a press at 590 gives 50 / 100 =
    // 0.5 and a move to 440 gives -1. The direction arrives first, so a movement already knows
    // where to go when it hears the press.
    EXPECT_THAT(mover->heard, ElementsAre("drag 0.500000", "pressed", "drag -1.000000", "released"));
    // The movement's own view agrees: a release leaves it unpressed and straight ahead.
    EXPECT_FALSE(mover->IsPressed());
    EXPECT_EQ(mover->direction, Vector2(0.0f, 0.0f));
}

} // namespace
