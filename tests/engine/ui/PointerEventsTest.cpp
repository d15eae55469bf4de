// Pointer routing: presses to the topmost raycast target, through canvas groups, with each press
// paired with its release on the element that took it.

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Feeds finger input to the input system and checks which element hears of it, and in what order.
// The fixture lays a full-screen back element under a 200 x 200 front one, each with an image to
// hit and a Recorder that logs its callbacks by name, so a test can compare whole event lists.
// Finger input is gathered until the backend runs a frame, so a test runs one before it looks at
// the result. The control tests replace the front recorder with a real control and check its value
// or callbacks instead.
class Recorder : public Component, public PointerHandler {
    ENGINE_OBJECT(Recorder, Component, "Tests.UI.Recorder")
public:
    void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
    void OnDrag(const PointerEventData& e) override {
        events.push_back("drag");
        drags.push_back(e.delta);
    }
    void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
    std::vector<std::string> events;
    std::vector<Vector2> drags;
};

using Events = std::vector<std::string>;

class PointerEventsTest : public ui_tests::UiTest {
protected:
    // The base fixture is built before this initialiser runs, so its app can already hand out the
    // input system.
    PointerEventsTest() : input(app.Subsystem<InputSystem>()) {
        Screen(1080, 1920);
        // Anchors at opposite corners and a zero size stretch this element over the whole screen.
        back = Element("back", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        backImage = back->AddComponent<Image>();
        backRecorder = back->AddComponent<Recorder>();
        // Made after the back element, so it lies on top. It is centred and covers x 440 to 640
        // and y 860 to 1060.
        front = Box("front", {200, 200});
        frontImage = front->AddComponent<Image>();
        frontRecorder = front->AddComponent<Recorder>();
        frontGroup = front->AddComponent<CanvasGroup>();
    }

    // Press and release get a frame each at the same position, so no drag comes between them.
    void Tap(Vector2 at) {
        input.FingerDown(1, at);
        backend.RunFrames(1);
        input.FingerUp(1, at);
        backend.RunFrames(1);
    }

    InputSystem& input;
    SceneObject* back = nullptr;
    SceneObject* front = nullptr;
    Image* backImage = nullptr;
    Image* frontImage = nullptr;
    Recorder* backRecorder = nullptr;
    Recorder* frontRecorder = nullptr;
    CanvasGroup* frontGroup = nullptr;
};

const Vector2 kCentre{540, 960};

TEST_F(PointerEventsTest, APressGoesToTheTopmostTargetThatTheGroupsLetThrough) {
    struct Case {
        const char* name;
        bool raycastTarget, blocks, interactable;
        Events front, back;
    };
    // A group that lets rays through hands the press to the element below. One that is not
    // interactable still blocks the ray, so neither element hears anything.
    const Case cases[] = {
        {"front on top", true, true, true, {"down", "up", "click"}, {}},
        {"front not a raycast target", false, true, true, {}, {"down", "up", "click"}},
        {"front's group lets rays through", true, false, true, {}, {"down", "up", "click"}},
        {"front's group not interactable", true, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frontImage->SetRaycastTarget(c.raycastTarget);
        frontGroup->SetBlocksRaycasts(c.blocks);
        frontGroup->SetInteractable(c.interactable);
        frontRecorder->events.clear();
        backRecorder->events.clear();
        Tap(kCentre);
        EXPECT_EQ(frontRecorder->events, c.front);
        EXPECT_EQ(backRecorder->events, c.back);
    }
    // Outside the front element the back one takes the press.
    frontImage->SetRaycastTarget(true);
    frontGroup->SetBlocksRaycasts(true);
    // The last case left the group not interactable.
    frontGroup->SetInteractable(true);
    backRecorder->events.clear();
    Tap({50, 50});
    EXPECT_EQ(backRecorder->events, (Events{"down", "up", "click"}));
}

TEST_F(PointerEventsTest, AReleaseOutsideStillEndsThePressWithoutAClick) {
    input.FingerDown(1, kCentre);
    backend.RunFrames(1);
    // This point is over the back element, yet the drag and the release stay with the front one,
    // which took the press.
    input.FingerMove(1, {900, 100});
    backend.RunFrames(1);
    input.FingerUp(1, {900, 100});
    backend.RunFrames(1);
    EXPECT_EQ(frontRecorder->events, (Events{"down", "drag", "up"}));
    EXPECT_TRUE(backRecorder->events.empty());
}

TEST_F(PointerEventsTest, DragsComeOncePerFrameThatMovedWithNoThreshold) {
    input.FingerDown(1, kCentre);
    backend.RunFrames(1);
    input.FingerMove(1, kCentre + Vector2{0.5f, 0});
    backend.RunFrames(1);
    backend.RunFrames(1);  // no motion: no drag
    // Two moves before one frame merge into a single drag, measured from the last reported
    // position: (7, 2) - (0.5, 0) = (6.5, 2). The release at the same place adds no drag and still
    // clicks, as it ends over the front element.
    input.FingerMove(1, kCentre + Vector2{3, 1});
    input.FingerMove(1, kCentre + Vector2{7, 2});
    backend.RunFrames(1);
    input.FingerUp(1, kCentre + Vector2{7, 2});
    backend.RunFrames(1);
    EXPECT_EQ(frontRecorder->events, (Events{"down", "drag", "drag", "up", "click"}));
    ASSERT_EQ(frontRecorder->drags.size(), 2u);
    EXPECT_EQ(frontRecorder->drags[0], Vector2(0.5f, 0));
    EXPECT_EQ(frontRecorder->drags[1], Vector2(6.5f, 2));
}

TEST_F(PointerEventsTest, AButtonCallsItsAuthoredOperationAndAToggleFlips) {
    Object::DestroyImmediate(frontRecorder);
    auto* button = front->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    // The count is not reset, so a count still at 1 means the second tap did nothing.
    button->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);

    SceneObject* box = Element("toggle", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    box->AddComponent<Image>();
    auto* toggle = box->AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle->onValueChanged = [&](bool on) { seen.push_back(on); };
    // A new toggle starts on, so the first tap reports false and the second true.
    Tap({50, 50});
    Tap({50, 50});
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(PointerEventsTest, ASliderFollowsTheFingerWithinItsRange) {
    Object::DestroyImmediate(frontRecorder);
    auto* slider = front->AddComponent<Slider>();
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    slider->wholeNumbers = true;
    // The press alone sets the value, with no drag: (490 - 440) / 200 = 0.25 of the range 0 to 10.
    input.FingerDown(1, {440 + 50, 960});  // a quarter of the way along
    backend.RunFrames(1);
    EXPECT_EQ(slider->GetValue(), 3.0f);  // 2.5 rounded
    // The element ends at x = 640, but the press keeps the finger, and the value stops at the
    // maximum.
    input.FingerMove(1, {1000, 960});  // beyond the end
    backend.RunFrames(1);
    EXPECT_EQ(slider->GetValue(), 10.0f);
    input.FingerUp(1, {1000, 960});
    backend.RunFrames(1);
}

} // namespace
