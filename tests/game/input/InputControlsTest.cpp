// The touch controls that report to the event bus: the swerve area of the manager scene and the
// on-screen ring of the joystick control, driven by fingers between frames.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "quorvel/core/events/EventArgs.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/input/Joystick.h"
#include "quorvel/input/SwerveInput.h"
#include "support/GameHarness.h"

namespace {

using engine::LogLevel;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using Quorvel::InputSystem::Joystick;
using Quorvel::InputSystem::SwerveInput;
using Quorvel::Managers::ControllerType;
using Quorvel::Managers::Events::EventArgs;
using Quorvel::Managers::Events::EventHandler;
using Quorvel::Managers::Events::Vector3Args;
using testing::ElementsAre;

// Copies each record it hears, as listeners must: the swerve control reuses one.
class Heard : public engine::Component {
    ENGINE_OBJECT(Heard, engine::Component, "Tests.Input.Heard")
public:
    // One list for all three kinds of event, so that a test checks their order as well as their
    // values.
    struct Entry {
        std::string what;
        Vector3 value;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    // Movement arrives through the stationary registration; the tests call it "drag".
    void Listen(Quorvel::Managers::Events::EventManager& bus) {
        bus.Register(EventTypes::OnHoldStart, Note("start"), false);
        bus.Register(EventTypes::OnHoldFinish, Note("finish"), false);
        bus.RegisterOnStationary(Note("drag"), false);
    }
    std::vector<Entry> entries;

private:
    // The callback keeps its own copy of the label, as the parameter is gone by the time an event
    // comes.
    EventHandler Note(std::string what) {
        return EventHandler::Named(*this, what, [this, what](EventArgs* args) {
            auto& v = Quorvel::Managers::Events::ArgsAs<Vector3Args>(args);
            entries.push_back({what, Vector3(v.x, v.y, v.z)});
        });
    }
};

// Lets a failed match print readable entries. It has to stay in the namespace of Heard, where the
// test library's printer finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Heard::Entry& e) {
    return out << e.what << "(" << e.value.x << ", " << e.value.y << ", " << e.value.z << ")";
}

class Controls : public testing::Test {
protected:
    // The order matters: the type is registered before a Heard is created, the controller type is
    // chosen before the game boots, and listening starts after the boot, so no start-up event
    // lands in the entries.
    Controls() {
        engine::RegisterType<Heard>();
        game.Settings().controllerType = ControllerType::Swerve;
        game.Boot();
        heard = SceneObject::Create("heard")->AddComponent<Heard>();
        heard->Listen(game.Bus());
    }
    engine::InputSystem& Fingers() { return engine::InputSystem::Current(); }
    // Expected entries have z = 0, so each comparison also requires that the control leaves z
    // alone.
    Heard::Entry E(std::string what, float x, float y) { return {std::move(what), Vector3(x, y, 0.0f)}; }

    // Declared before the harness, so it is constructed first and destroyed last, and covers the
    // harness's whole life.
    engine::LogCapture log;
    testing_support::GameHarness game;
    Heard* heard = nullptr;
};

// Each report is the step since the last one, divided by the width: 1080 pixels right give 1, 1080
// pixels up also give 1 although the screen is taller than wide, and 540 pixels back give -0.5.
// The finger goes to x = 1180, past the screen's edge, and is not clamped as the joystick's is.
// Lifting it without a further move finishes with zero.
TEST_F(Controls, TheSwerveAreaReportsMovementSinceTheLastReportPerScreenWidthOnBothAxes) {
    // The manager scene's control is authored at 1 per screen width; the screen is 1080 wide.
    Fingers().FingerDown(1, {100.0f, 300.0f});
    game.RunFrames(1);
    Fingers().FingerMove(1, {1180.0f, 300.0f});
    game.RunFrames(1);
    Fingers().FingerMove(1, {1180.0f, 1380.0f});
    game.RunFrames(1);
    Fingers().FingerMove(1, {640.0f, 1380.0f});
    game.RunFrames(1);
    Fingers().FingerUp(1, {640.0f, 1380.0f});
    game.RunFrames(1);
    ASSERT_EQ(heard->entries.size(), 5u);
    EXPECT_THAT(heard->entries, ElementsAre(E("start", 0, 0), E("drag", 1, 0), E("drag", 0, 1), E("drag", -0.5f, 0),
                                            E("finish", 0, 0)));
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(Controls, WithNoScreenWidthTheSwerveSensitivityStaysAsAuthoredAndSaysSo) {
    // Set before Initialize, which is where the sensitivity is divided by the width.
    game.app.SetScreen(0, 0);
    SceneObject* object = engine::ui::CreateUiObject("swerve");
    object->AddComponent<engine::ui::Image>();
    auto* swerve = object->AddComponent<SwerveInput>();
    swerve->sensitivity = 3.0f;
    swerve->Initialize();
    EXPECT_FLOAT_EQ(swerve->sensitivity, 3.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "SwerveInput: the screen has no width yet"));
    // A second initialisation (a second start-up) divides no more either.
    game.app.SetScreen(1080, 1920);
    // Dividing now would leave 3 / 1080, about 0.0028, and the control would hardly respond.
    swerve->Initialize();
    EXPECT_FLOAT_EQ(swerve->sensitivity, 3.0f);
}

// Builds a joystick by hand: a canvas, an area that fills it and takes the touches, a ring in the
// area and a knob in the ring. Fields are filled and the layout is run before Initialize, so the
// control starts with its parts in place and sized.
class JoystickControl : public Controls {
protected:
    JoystickControl() {
        canvas = engine::ui::CreateUiObject("JoystickCanvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::CanvasScaler>();
        SceneObject* area = engine::ui::CreateUiObject("area", &canvas->GetTransform());
        auto* rect = engine::ui::RectTransform::Of(*area);
        // Anchors at opposite corners with a size delta of zero stretch the area over its whole
        // parent.
        rect->SetAnchorsAndPivot({0, 0}, {1, 1}, {0.5f, 0.5f});
        rect->SetSizeDelta({0, 0});
        area->AddComponent<engine::ui::Image>();
        ring = engine::ui::CreateUiObject("ring", &area->GetTransform());
        engine::ui::RectTransform::Of(*ring)->SetSizeDelta({200, 200});
        knob = engine::ui::CreateUiObject("knob", &ring->GetTransform());
        joystick = area->AddComponent<Joystick>();
        joystick->background = ring->AddComponent<engine::ui::CanvasGroup>();
        joystick->handler = &knob->GetTransform();
        joystick->showGraphics = true;
        engine::ui::CanvasSystem::Current().Layout();
        joystick->Initialize();
        joystick->SetInput(true);
    }
    // Measured from the centre of the area, (540, 960) in screen pixels, which is why the tests
    // subtract that from the press point.
    Vector2 RingAt() const { return engine::ui::RectTransform::Of(*ring)->GetAnchoredPosition(); }
    Vector2 KnobAt() const { return engine::ui::RectTransform::Of(*knob)->GetAnchoredPosition(); }
    // The canvas matches the 1080 x 1920 screen, so a screen pixel is a canvas unit.
    void Press(Vector2 at) {
        // This and the next two helpers run one frame after the finger changes, so the control has
        // handled the step before the test reads its state.
        Fingers().FingerDown(1, at);
        game.RunFrames(1);
    }
    void Drag(Vector2 to) {
        Fingers().FingerMove(1, to);
        game.RunFrames(1);
    }
    void Lift(Vector2 at) {
        Fingers().FingerUp(1, at);
        game.RunFrames(1);
    }

    SceneObject* canvas = nullptr;
    SceneObject* ring = nullptr;
    SceneObject* knob = nullptr;
    Joystick* joystick = nullptr;
};

// The range is 75 units here. The first drag ends exactly 75 from the press, which counts as
// inside. The second ends 300 above it, so the start point is pulled up by 225.
TEST_F(JoystickControl, TheRangeTestsAreStrictAndTheKnobStopsOnTheRim) {
    joystick->moveable = true;
    Press({500.0f, 600.0f});
    EXPECT_EQ(RingAt(), Vector2(500.0f - 540.0f, 600.0f - 960.0f));
    // Exactly the range away: not scaled, and the ring stays although it may move.
    Drag({575.0f, 600.0f});
    EXPECT_EQ(joystick->InputData(), Vector2(1.0f, 0.0f));
    EXPECT_EQ(RingAt(), Vector2(-40.0f, -360.0f));
    EXPECT_EQ(KnobAt(), Vector2(75.0f, 0.0f));
    // Beyond it the ring is pulled along and the knob stays on the rim under the finger.
    Drag({500.0f, 900.0f});
    EXPECT_NEAR(joystick->InputData().Magnitude(), 1.0f, 1e-5f);
    // 900 - 75: the ring stops as soon as the finger is on its rim again.
    EXPECT_NEAR(joystick->StartPoint().y, 825.0f, 1e-3f);
    EXPECT_NEAR(KnobAt().y, 75.0f, 1e-3f);
    Lift({500.0f, 900.0f});
    EXPECT_THAT(heard->entries, ElementsAre(E("start", 0, 0), E("drag", 1, 0), E("drag", 0, 1), E("finish", 0, 0)));
}

TEST_F(JoystickControl, AFixedRingStaysWhereThePressBeganAndEdgesClampTheFinger) {
    Press({1000.0f, 100.0f});
    Drag({1500.0f, -400.0f});
    // Clamped to the corner (1080, 0) first: an offset of (80, -100), scaled onto the rim.
    const Vector2 expected = Vector2(80.0f, -100.0f).Normalized();
    EXPECT_NEAR(joystick->InputData().x, expected.x, 1e-5f);
    EXPECT_NEAR(joystick->InputData().y, expected.y, 1e-5f);
    // The handler point is the clamped finger position, not the point on the rim where the knob is
    // drawn.
    EXPECT_NEAR(joystick->HandlerPoint().x, 1080.0f, 1e-3f);
    EXPECT_NEAR(joystick->HandlerPoint().y, 0.0f, 1e-3f);
    EXPECT_EQ(RingAt(), Vector2(1000.0f - 540.0f, 100.0f - 960.0f));
}

TEST_F(JoystickControl, SwitchingInputOffHidesTheRingAndWithoutGraphicsOnlyTheEventsRemain) {
    Press({500.0f, 600.0f});
    EXPECT_TRUE(ring->ActiveSelf());
    joystick->SetInput(false);
    EXPECT_FALSE(ring->ActiveSelf());
    // The finger is still down from the first half; it has to be lifted before the same finger can
    // press again.
    Lift({500.0f, 600.0f});

    joystick->showGraphics = false;
    joystick->SetInput(true);
    // Asking for the ring outright must not override showGraphics.
    joystick->SetJoystickVisibility(true);
    EXPECT_FALSE(ring->ActiveSelf());
    heard->entries.clear();
    Press({500.0f, 600.0f});
    Drag({520.0f, 600.0f});
    Lift({520.0f, 600.0f});
    EXPECT_FALSE(ring->ActiveSelf());
    // Start, one drag and finish, the same as with graphics.
    EXPECT_EQ(heard->entries.size(), 3u);
}

// Dividing the offset by a range of zero would give infinities or NaN. The control must give zero
// instead, and still raise the drag event so that listeners see the gesture.
TEST_F(JoystickControl, ARangeOfZeroReportsNoDirection) {
    joystick->handlerRange = 0.0f;
    Press({500.0f, 600.0f});
    Drag({700.0f, 650.0f});
    EXPECT_EQ(joystick->InputData(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(KnobAt(), Vector2(0.0f, 0.0f));
    EXPECT_THAT(heard->entries, ElementsAre(E("start", 0, 0), E("drag", 0, 0)));
}

} // namespace
