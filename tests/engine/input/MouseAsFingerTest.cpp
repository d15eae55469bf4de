// SDL's mouse, touch and keyboard events, as a window delivers them, turned into the app's input.

#include <SDL.h>

#include "engine/input/Input.h"
#include "render/OffscreenTestSupport.h"

using namespace engine;
using offscreen_tests::OffscreenTest;

namespace {

using MouseAsFingerTest = OffscreenTest;

// A window counts y down from its top edge and the input counts it up from the bottom, so each y
// pushed here comes back as kHeight minus itself.
TEST_F(MouseAsFingerTest, TheLeftButtonIsTheFirstFingerInPixelsFromTheLowerLeft) {
    backend.PushMouseMotion(10, 20);
    backend.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::MousePosition(), Vector3(10, kHeight - 20, 0));

    backend.PushMouseButton(true, 10, 20);
    backend.RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, kHeight - 20));

    backend.PushMouseMotion(40, 25);
    backend.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // In input pixels the pointer went from (10, kHeight - 20) to (40, kHeight - 25), so dragging
    // down gives a negative y.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -5));

    backend.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    backend.PushMouseButton(false, 40, 25);
    backend.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The ended touch stays listed for the frame that reports it, so the list empties one frame
    // later.
    backend.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);

    backend.PushMouseButton(true, 5, 5, 3);  // the right button
    backend.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    // SDL numbers the right button 3, while the input reads it at index 1.
    EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(MouseAsFingerTest, RealTouchEventsBecomeTouchesAtTheirPixel) {
    backend.PushFinger(true, 42, 0.25f, 0.75f);
    backend.RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // SDL gives a finger's place as fractions of the window from its top left: 0.75 down is 0.25
    // up, hence 0.25 * kHeight.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(0.25f * kWidth, 0.25f * kHeight));
    backend.PushFingerMotion(42, 0.5f, 0.5f);
    backend.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    backend.PushFinger(false, 42, 0.5f, 0.5f);
    backend.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(0.5f * kWidth, 0.5f * kHeight));
}

TEST_F(MouseAsFingerTest, KeysByTheirPlaceTextAndTheWheelReachTheInput) {
    backend.PushKey(true, SDL_SCANCODE_GRAVE);
    backend.PushKey(true, SDL_SCANCODE_F1);
    backend.PushKey(true, SDL_SCANCODE_F1, true);  // held: SDL repeats it, we do not
    backend.PushText("é");
    backend.PushWheel(0.0f, -1.5f);
    backend.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Backquote));
    EXPECT_TRUE(Input::GetKeyDown(Key::F1));
    // The letter lies outside ASCII, so this also shows that typed text is not cut down to
    // single-byte characters.
    EXPECT_EQ(Input::InputString(), "é");
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0.0f, -1.5f));
    backend.PushKey(false, SDL_SCANCODE_F1);
    backend.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(Key::F1));
    // The backquote had no release pushed, so it still reads as held a frame after its press.
    EXPECT_TRUE(Input::GetKey(Key::Backquote));
}

} // namespace
