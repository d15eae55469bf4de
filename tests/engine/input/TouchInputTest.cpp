// Touches as frame code sees them, scripted frame by frame in a headless app.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"

using namespace engine;

namespace {

// Reports go straight into the InputSystem between frames, and the tests read the result through
// the static Input once a frame has run. The app is declared first because the input reference and
// the backend are both made from it.
class TouchInputTest : public testing::Test {
protected:
    TouchInputTest() : input(app.Subsystem<InputSystem>()), backend(app) {}

    // The first touch's phase after one more frame, or none when no finger is listed.
    std::vector<TouchPhase> Phases() {
        // Reads the list as the last frame left it, oldest finger first, without running a frame
        // itself.
        std::vector<TouchPhase> phases;
        for (const Touch& touch : Input::Touches()) phases.push_back(touch.phase);
        return phases;
    }
    // Runs one frame on each call, so a Step inside an expectation also moves time on, and two in
    // a row look at two different frames.
    TouchPhase Step() {
        backend.RunFrames(1);
        EXPECT_GE(Input::TouchCount(), 1);
        // An empty list has already failed the check above. The fallback keeps GetTouch(0) from
        // throwing as well, so the test goes on to its next expectation.
        return Input::TouchCount() > 0 ? Input::GetTouch(0).phase : TouchPhase::Canceled;
    }

    App app;
    InputSystem& input;
    HeadlessBackend backend;
};

TEST_F(TouchInputTest, AScriptedPressGoesThroughBeganMovedStationaryEnded) {
    input.FingerDown(7, {100, 200});
    EXPECT_EQ(Step(), TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
    // The reported id 7 is not what frame code sees: touches get small numbers of their own,
    // starting at 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    input.FingerMove(7, {110, 190});
    input.FingerMove(7, {130, 180});
    EXPECT_EQ(Step(), TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(130, 180));
    // The change is measured from where the last frame left the finger: (100, 200) to (110, 190)
    // to (130, 180) adds up to (30, -20).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -20)) << "all of the frame's moves";

    EXPECT_EQ(Step(), TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    input.FingerMove(7, {130, 180});
    EXPECT_EQ(Step(), TouchPhase::Stationary) << "a move to where it is changes nothing";

    input.FingerUp(7, {135, 181});
    EXPECT_EQ(Step(), TouchPhase::Ended);
    // The release carries a position too, and the ended touch takes it even though no move
    // reported it.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(135, 181));
    backend.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(TouchInputTest, ATapWithinOneFrameIsSeenAsBeganThenEnded) {
    // All four reports arrive before any frame runs, yet no phase is lost, because they are spread
    // over three frames: Began at (12, 10) with the move folded in, Ended at (12, 11), then Began
    // at (50, 50) for the second press.
    input.FingerDown(1, {10, 10});
    input.FingerMove(1, {12, 10});
    input.FingerUp(1, {12, 11});
    input.FingerDown(1, {50, 50});
    EXPECT_EQ(Step(), TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(12, 10));
    EXPECT_EQ(Step(), TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(12, 11));
    EXPECT_EQ(Step(), TouchPhase::Began) << "the second press waited its turn";
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 50));
}

TEST_F(TouchInputTest, FingersAreListedOldestFirstWithTheLowestFreeNumbers) {
    input.FingerDown(100, {1, 1});
    input.FingerDown(200, {2, 2});
    backend.RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    input.FingerUp(100, {1, 1});
    // Two frames are needed: the first shows finger 100 as Ended, the second drops it from the
    // list.
    backend.RunFrames(2);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1) << "a finger keeps its number";
    input.FingerDown(300, {3, 3});
    backend.RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    // Order and number are separate things. The new finger is listed last because it is the
    // youngest, but it takes number 0, which finger 100 gave back.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "the freed number is reused";
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Stationary, TouchPhase::Began}));

    // With two touches listed the valid indices are 0 and 1, and an index on either side of that
    // range throws.
    EXPECT_THROW(Input::GetTouch(2), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

TEST_F(TouchInputTest, LosingFocusCancelsEveryFingerAndStrayEventsAreIgnored) {
    // Finger 5 was not down, so neither its move nor its release makes a touch.
    input.FingerMove(5, {1, 1});
    input.FingerUp(5, {1, 1});
    backend.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);

    input.FingerDown(5, {1, 1});
    input.FingerDown(6, {2, 2});
    backend.RunFrames(1);
    input.CancelAll();
    backend.RunFrames(1);
    // A cancelled finger is still listed for one frame, so frame code can see Canceled before the
    // touch is gone.
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Canceled, TouchPhase::Canceled}));
    backend.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(TouchInputTest, TheLeftMouseButtonIsTheFirstFingerAndThePointerFollowsTheMouse) {
    input.MouseMove({40, 60});
    backend.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0) << "a mouse moving with no button is no touch";
    EXPECT_EQ(Input::MousePosition(), Vector3(40, 60, 0));

    input.MouseButton(0, true, {40, 60});
    EXPECT_EQ(Step(), TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    input.MouseMove({70, 65});
    EXPECT_EQ(Step(), TouchPhase::Moved);
    // The press edge lasts one frame, although the button is still held.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(70, 65));
    EXPECT_EQ(Input::MousePosition(), Vector3(70, 65, 0));
    EXPECT_EQ(Step(), TouchPhase::Stationary);
    input.MouseButton(0, false, {71, 66});
    EXPECT_EQ(Step(), TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    input.MouseButton(1, true, {5, 5});
    // The second frame would show a finger that was merely late, and the button must still be held
    // by then.
    backend.RunFrames(2);
    EXPECT_EQ(Input::TouchCount(), 0) << "other buttons are no finger";
    EXPECT_TRUE(Input::GetMouseButton(1));

    // The switch stops the button from making a finger, but the button itself still reads as
    // pressed.
    input.SetMouseActsAsTouch(false);
    input.MouseButton(0, true, {5, 5});
    backend.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(TouchInputTest, OnATouchScreenThePointerIsTheFirstFinger) {
    input.FingerDown(9, {300, 400});
    input.FingerDown(8, {10, 10});
    backend.RunFrames(1);
    // Finger 9 came down first and so leads the pointer, even though finger 8 was reported after
    // it.
    EXPECT_EQ(Input::MousePosition(), Vector3(300, 400, 0));
    input.FingerMove(8, {20, 20});
    input.FingerMove(9, {310, 420});
    backend.RunFrames(1);
    EXPECT_EQ(Input::MousePosition(), Vector3(310, 420, 0));
}

} // namespace

namespace {

// What an observer is told, as kind and finger.
struct Told {
    InputEvent::Kind kind;
    InputSystem::RawFinger finger;
    // Lets two lists of reports be compared whole, so a missing, extra or misplaced one fails the
    // test.
    bool operator==(const Told&) const = default;
};

// The observer hears each reported call once, as reported: a press of the mouse's left button is a
// button going down, not also the finger that the button makes; once its connection goes, nothing.
TEST_F(TouchInputTest, AnObserverHearsEachReportedCallOnceUntilItsConnectionGoes) {
    std::vector<Told> told;
    // No frame runs in this test, so what lands in the list got there during the reporting calls
    // themselves. The list is declared before the connection and therefore outlives it, which the
    // captured reference relies on.
    ScopedConnection observing = input.Observe([&told](const InputEvent& event) { told.push_back({event.kind, event.finger}); });
    input.FingerDown(3, {1, 2});
    input.FingerMove(3, {4, 5});
    input.MouseButton(0, true, {6, 7});
    input.MouseMove({8, 9});
    input.MouseButton(0, false, {8, 9});
    input.CancelAll();
    using Kind = InputEvent::Kind;
    // Six calls give six entries. The cancel names finger 3 alone, since the mouse button was
    // already up by then.
    EXPECT_EQ(told, (std::vector<Told>{{Kind::FingerDown, 3},
                                       {Kind::FingerMove, 3},
                                       {Kind::ButtonDown, InputSystem::kMouseFinger},
                                       {Kind::MouseMove, InputSystem::kMouseFinger},
                                       {Kind::ButtonUp, InputSystem::kMouseFinger},
                                       {Kind::FingerCancel, 3}}));
    observing.Disconnect();
    input.FingerDown(4, {1, 1});
    EXPECT_EQ(told.size(), 6u);
}

} // namespace
