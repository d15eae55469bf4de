// The on-screen joystick: its kinds, dead zone, axis and snapping options, and the order in which a
// press, its drags and its release are announced.

#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;
using testing::ElementsAre;

namespace {

// Builds a screen-wide touch area with a ring and knob, and logs each callback as text so that
// tests can compare both the order of the calls and the direction at that moment.
class JoystickTest : public ui_tests::UiTest {
protected:
    JoystickTest() : input(app.Subsystem<InputSystem>()) {
        Screen(1080, 1920);
        area = Element("area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // The image gives the area a graphic for pointer rays to hit, so presses land anywhere on
        // the screen.
        area->AddComponent<Image>();
        // The ring is 200 across, centred 400 below the screen's middle: its centre is (540, 560).
        ring = Element("ring", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400}, {200, 200}, area);
        knob = Box("knob", {60, 60}, ring);
        joystick = area->AddComponent<OnScreenJoystick>();
        joystick->background = &RT(*ring);
        joystick->handle = &RT(*knob);
        joystick->onPressed = [this] { said.push_back("pressed " + Now()); };
        joystick->onDrag = [this](Vector2 d) { said.push_back("drag " + Text(d)); };
        // Reads the direction inside the callback, so the log shows what a listener would see at
        // the release, not what is left afterwards.
        joystick->onReleased = [this] { said.push_back("released " + Now()); };
        // Runs a frame with everything wired up before a test sends its first touch.
        backend.RunFrames(1);
    }
    // Two decimals keep the log free of float noise. A negative zero would still print as -0.00
    // and fail a comparison.
    static std::string Text(Vector2 v) {
        char text[64];
        std::snprintf(text, sizeof text, "(%.2f, %.2f)", v.x, v.y);
        return text;
    }
    std::string Now() const { return Text(joystick->Direction()); }
    // Touches are handled as frames run, so this helper and the next two each run one before
    // returning.
    void Press(Vector2 at) {
        input.FingerDown(1, at);
        backend.RunFrames(1);
    }
    void Drag(Vector2 to) {
        input.FingerMove(1, to);
        backend.RunFrames(1);
    }
    void Lift(Vector2 at) {
        input.FingerUp(1, at);
        backend.RunFrames(1);
    }
    Vector2 RingCentre() const { return RT(*ring).WorldRect().Center(); }

    InputSystem& input;
    SceneObject* area = nullptr;
    SceneObject* ring = nullptr;
    SceneObject* knob = nullptr;
    OnScreenJoystick* joystick = nullptr;
    // Grows over the whole test and is not cleared between presses.
    std::vector<std::string> said;
};

// The finger lands 50 right of the centre, half the radius of 100, which gives 0.50. The drag ends
// 200 above it and is cut to 1.00.
TEST_F(JoystickTest, APressIsADragFirstAndAReleaseZeroesBeforeItIsAnnounced) {
    Press({590, 560});
    Drag({540, 760});
    Lift({540, 760});
    EXPECT_THAT(said, ElementsAre("drag (0.50, 0.00)", "pressed (0.50, 0.00)", "drag (0.00, 1.00)",
                                  "released (0.00, 0.00)"));
    EXPECT_EQ(RT(*knob).GetAnchoredPosition(), Vector2(0, 0));
    // A fixed ring stays where it was authored.
    EXPECT_EQ(RingCentre(), Vector2(540, 560));
}

TEST_F(JoystickTest, TheKnobFollowsWithinTheRingAndTheDirectionIsAtMostOneLong) {
    Press({540, 560});
    Drag({540 + 300, 560 + 400});
    // The offset (300, 400) is 500 long, so scaling it to length one gives (0.6, 0.8), and the
    // knob stops at 0.6 x 100 = 60.
    EXPECT_NEAR(joystick->Direction().x, 0.6f, 1e-4f);
    EXPECT_NEAR(joystick->Direction().y, 0.8f, 1e-4f);
    EXPECT_NEAR(RT(*knob).GetAnchoredPosition().x, 60.0f, 1e-3f);
    joystick->handleRange = 0.5f;
    Drag({540 - 50, 560});
    // The range scales the knob's travel but not the direction: -50 / 100 = -0.5, and -0.5 x 100 x
    // 0.5 = -25.
    EXPECT_NEAR(RT(*knob).GetAnchoredPosition().x, -25.0f, 1e-3f);
}

TEST_F(JoystickTest, DeadZoneAxisAndSnappingShapeTheDirection) {
    struct Case {
        float deadZone;
        JoystickAxis axis;
        bool snapX, snapY;
        Vector2 finger;  // offset from the ring's centre, in screen pixels
        Vector2 direction;
    };
    // Offsets are divided by the radius of 100 first. With a dead zone of 0.2, 0.15 becomes zero
    // while 0.3 passes unchanged, not rescaled from the zone's edge. Snapping works per axis: 0.6
    // and 0.8 go to 1, 0.1 goes to 0, and an axis without snapping keeps its 0.1.
    const Case cases[] = {
        {0.2f, JoystickAxis::Both, false, false, {15, 0}, {0, 0}},
        {0.2f, JoystickAxis::Both, false, false, {30, 0}, {0.3f, 0}},
        {0.0f, JoystickAxis::Horizontal, false, false, {60, 80}, {0.6f, 0}},
        {0.0f, JoystickAxis::Vertical, false, false, {60, 80}, {0, 0.8f}},
        {0.0f, JoystickAxis::Both, true, true, {60, 80}, {1, 1}},
        {0.0f, JoystickAxis::Both, true, true, {10, 90}, {0, 1}},
        {0.0f, JoystickAxis::Both, true, false, {-90, 10}, {-1, 0.1f}},
    };
    for (const Case& c : cases) {
        joystick->deadZone = c.deadZone;
        joystick->axisOptions = c.axis;
        joystick->snapX = c.snapX;
        joystick->snapY = c.snapY;
        // The press alone must set the direction, with no drag after it. The lift at the end of
        // each round zeroes it for the next case.
        Press(Vector2(540, 560) + c.finger);
        EXPECT_NEAR(joystick->Direction().x, c.direction.x, 1e-4f) << c.finger;
        EXPECT_NEAR(joystick->Direction().y, c.direction.y, 1e-4f) << c.finger;
        Lift(Vector2(540, 560) + c.finger);
    }
}

TEST_F(JoystickTest, FloatingAndDynamicRingsComeWhereTheFingerGoesDown) {
    joystick->kind = JoystickKind::Floating;
    joystick->SetMode(JoystickKind::Floating);
    backend.RunFrames(1);
    EXPECT_FALSE(ring->ActiveSelf());
    Press({300, 1200});
    EXPECT_TRUE(ring->ActiveSelf());
    EXPECT_EQ(RingCentre(), Vector2(300, 1200));
    // The ring moves under the finger before the direction is worked out, so the press reads zero
    // wherever it lands.
    EXPECT_THAT(said, ElementsAre("drag (0.00, 0.00)", "pressed (0.00, 0.00)"));
    Drag({600, 1200});
    EXPECT_EQ(RingCentre(), Vector2(300, 1200)) << "a floating ring stays for the press";
    Lift({600, 1200});
    EXPECT_FALSE(ring->ActiveSelf());

    // A variable joystick plays as the mode it is given: dynamic pulls the ring along.
    joystick->kind = JoystickKind::Variable;
    joystick->SetMode(JoystickKind::Dynamic);
    Press({300, 1200});
    Drag({600, 1200});
    // The finger ends 300 from where it went down, 200 past the radius, so the ring is pulled from
    // 300 to 500.
    EXPECT_NEAR(RingCentre().x, 500.0f, 1e-3f) << "one radius behind the finger";
    EXPECT_NEAR(joystick->Direction().x, 1.0f, 1e-4f);
    Lift({600, 1200});
    // Variable is a kind that takes on another mode, not a mode to play as, so it is refused.
    EXPECT_THROW(joystick->SetMode(JoystickKind::Variable), std::invalid_argument);
    joystick->SetMode(JoystickKind::Fixed);
    // Going back to fixed must undo both effects of the other modes, the hiding and the move,
    // without waiting for a press.
    EXPECT_TRUE(ring->ActiveSelf());
    EXPECT_EQ(RingCentre(), Vector2(540, 560));
}

} // namespace
