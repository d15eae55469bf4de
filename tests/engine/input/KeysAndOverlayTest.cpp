// Keys, typed text and the wheel as frame code reads them, and an overlay drawn over the game that
// takes the presses landing on it while the game keeps the rest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rect.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"

using namespace engine;

namespace {

// An overlay that covers one rectangle and writes down what it is told.
class Panel final : public InputOverlay {
public:
    explicit Panel(Rect area) : area(area) {}
    bool TakesPointerAt(Vector2 position) const override { return area.Contains(position); }
    bool TakesKeyboard() const override { return typing; }
    void OnInput(const InputEvent& event, bool shared) override {
        std::string line;
        switch (event.kind) {
        case InputEvent::Kind::FingerDown: line = "down"; break;
        case InputEvent::Kind::FingerMove: line = "move"; break;
        case InputEvent::Kind::FingerUp: line = "up"; break;
        case InputEvent::Kind::FingerCancel: line = "cancel"; break;
        case InputEvent::Kind::MouseMove: line = "mouse"; break;
        case InputEvent::Kind::ButtonDown: line = "press"; break;
        case InputEvent::Kind::ButtonUp: line = "release"; break;
        case InputEvent::Kind::KeyDown: line = "key down"; break;
        case InputEvent::Kind::KeyUp: line = "key up"; break;
        case InputEvent::Kind::Text: line = "text " + std::string(event.text); break;
        case InputEvent::Kind::Wheel: line = "wheel"; break;
        }
        heard.push_back(line + (shared ? "" : " (mine)"));
    }

    Rect area;
    bool typing = false;
    std::vector<std::string> heard;
};

class KeysAndOverlayTest : public testing::Test {
protected:
    KeysAndOverlayTest() : input(app.Subsystem<InputSystem>()), backend(app) {}

    App app;
    InputSystem& input;
    HeadlessBackend backend;
};

TEST_F(KeysAndOverlayTest, KeysAreHeldBetweenTheirPressAndReleaseAndTextAndWheelLastOneFrame) {
    input.KeyDown(Key::A);
    input.TypeText("a");
    input.MouseWheel({0, 2});
    input.MouseWheel({0, 1});
    backend.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::A));
    EXPECT_TRUE(Input::GetKey(Key::A));
    EXPECT_FALSE(Input::GetKey(Key::B));
    EXPECT_EQ(Input::InputString(), "a");
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 3));

    backend.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    EXPECT_TRUE(Input::GetKey(Key::A));
    EXPECT_EQ(Input::InputString(), "");
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2::zero);

    input.KeyUp(Key::A);
    input.KeyDown(Key::Enter);
    input.KeyUp(Key::Enter);
    backend.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(Key::A));
    EXPECT_FALSE(Input::GetKey(Key::A));
    EXPECT_TRUE(Input::GetKeyDown(Key::Enter)) << "a key tapped between two frames is seen going down";
    EXPECT_TRUE(Input::GetKeyUp(Key::Enter));
    EXPECT_FALSE(Input::GetKey(Key::Unknown));
    EXPECT_FALSE(Input::GetKey(Key::Count));
}

TEST_F(KeysAndOverlayTest, APressOnTheOverlayIsItsOwnWithItsMovesAndReleaseWhileTheGameKeepsTheRest) {
    Panel panel({0, 0, 100, 100});
    ScopedConnection connection = input.AddOverlay(panel);

    input.FingerDown(1, {50, 50});    // on the panel
    input.FingerDown(2, {300, 300});  // on the game
    input.FingerMove(1, {400, 400});  // dragged off the panel: still the panel's
    input.FingerMove(2, {60, 60});    // dragged onto it: still the game's
    backend.RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(60, 60));
    input.FingerUp(1, {400, 400});
    input.FingerUp(2, {60, 60});
    backend.RunFrames(2);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(panel.heard, (std::vector<std::string>{"down (mine)", "down", "move (mine)", "move", "up (mine)", "up"}));

    // The mouse: a press on the panel is neither a finger nor a button to the game; moves are both's.
    panel.heard.clear();
    input.MouseMove({20, 20});
    input.MouseButton(0, true, {20, 20});
    backend.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(20, 20, 0));
    input.MouseMove({500, 500});
    input.MouseButton(0, false, {500, 500});
    input.MouseButton(0, true, {500, 500});
    backend.RunFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the release of the panel's press";
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(panel.heard, (std::vector<std::string>{"mouse", "press (mine)", "mouse", "release (mine)", "press"}));

    // Keys and text are the game's unless the panel takes the keyboard; a key's release follows its press.
    panel.heard.clear();
    input.KeyDown(Key::Space);
    panel.typing = true;
    input.KeyDown(Key::X);
    input.TypeText("x");
    input.KeyUp(Key::Space);
    input.KeyUp(Key::X);
    backend.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::X));
    EXPECT_EQ(Input::InputString(), "");
    EXPECT_EQ(panel.heard,
              (std::vector<std::string>{"key down", "key down (mine)", "text x (mine)", "key up", "key up (mine)"}));

    // Once the overlay is gone the game has everything again.
    connection.Disconnect();
    panel.heard.clear();
    input.FingerDown(3, {50, 50});
    backend.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_TRUE(panel.heard.empty());
}

TEST_F(KeysAndOverlayTest, CancellingEveryFingerTellsTheOverlayOfItsOwn) {
    Panel panel({0, 0, 100, 100});
    ScopedConnection connection = input.AddOverlay(panel);
    input.FingerDown(1, {50, 50});
    input.FingerDown(2, {300, 300});
    backend.RunFrames(1);
    input.CancelAll();
    backend.RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(panel.heard, (std::vector<std::string>{"down (mine)", "down", "cancel (mine)", "cancel"}));
    input.FingerMove(1, {60, 60});
    EXPECT_EQ(panel.heard.back(), "move") << "a cancelled finger is no longer the overlay's";
}

} // namespace
