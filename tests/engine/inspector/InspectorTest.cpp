// The inspector driven as a developer drives it, through keys, clicks, drags and typing that go into
// the app's input: it opens and closes, takes only the presses that land on it, lists the scenes,
// edits every kind of value through the setters, shows what a setter refuses, undoes, saves in the
// loader's format, pauses, steps, picks, and counts the frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backends/HeadlessBackend.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"
#include "inspector/InspectorDriver.h"
#include "scene/SceneTestSupport.h"

namespace {

using namespace engine;
using inspector_tests::InspectorDriver;
using scene_tests::Everything;
using testing::HasSubstr;

// A property whose setter refuses levels below 0, and a count shown read-only.
class Dial : public Component {
    // The registered name becomes part of the inspector's item names, as in
    // "field:Tests.Dial.level", so renaming it breaks the lookups below.
    ENGINE_OBJECT(Dial, Component, "Tests.Dial")
public:
    float GetLevel() const { return level_; }
    // Throws before it changes anything, so a refused value leaves both the level and the count of
    // writes as they were.
    void SetLevel(float level) {
        if (level < 0) throw std::invalid_argument("a level below 0 is refused");
        level_ = level;
        ++writes;
    }
    // Counts the values the setter accepted, which lets a test tell a refused edit from one that
    // was written and then put back.
    int writes = 0;
    static void Bind(TypeBuilder<Dial>& type) {
        // The level is bound through its getter and setter, so an edit in the inspector meets the
        // same refusal as a call from code.
        type.Property("level", &Dial::GetLevel, &Dial::SetLevel).ReadOnly("writes", &Dial::writes);
    }

private:
    // Several tests expect this starting value of 1 again after a refusal or an undo.
    float level_ = 1.0f;
};

// Allocates every frame, for the frame's figures to count.
class Spender : public Component {
    ENGINE_OBJECT(Spender, Component, "Tests.Spender")
public:
    // Makes 50 separate heap allocations per frame and frees them in the same frame, so the count
    // stays steady from frame to frame instead of piling up.
    void Update() override {
        for (int i = 0; i < 50; ++i) kept.push_back(std::make_unique<int>(i));
        kept.clear();
    }
    std::vector<std::unique_ptr<int>> kept;
};

// Each test starts with one active scene, Workshop, holding Bench with its child Tool, which
// carries a Dial and an Everything. The app and the file helpers come from the base class. The
// inspector is still closed when a test begins.
class InspectorTest : public scene_tests::TempAssets {
protected:
    InspectorTest() {
        RegisterType<Dial>();
        RegisterType<Spender>();
        // Tall, so every field of the tool fits in the window at the 540 pixel scale.
        app.SetScreen(540, 3200);
        // The path given here is what the inspector later shows as "scene path" and saves to.
        scene = &app.GetWorld().CreateScene("Workshop", "scenes/Workshop.scene");
        app.GetWorld().SetActiveScene(*scene);
        bench = SceneObject::Create("Bench", scene);
        tool = SceneObject::Create("Tool", bench->GetTransform());
        dial = tool->AddComponent<Dial>();
        everything = tool->AddComponent<Everything>();
        backend.RunFrames(1);
    }

    // F1 toggles, so call this only while the inspector is closed. The assertion inside ends this
    // helper alone: the calling test carries on after a failure.
    void Open() {
        driver.Press(Key::F1);
        ASSERT_TRUE(inspector.IsOpen());
        driver.Frames(1);
    }
    // Opens the tree down to the tool and selects it, by clicks.
    void SelectTool() {
        // A row can be clicked only once its parent is open, so the clicks go from the scene down.
        // The arrows toggle too, so this expects a tree that has not been opened yet.
        Open();
        driver.Click("toggle:scene:Workshop");
        driver.Click("toggle:object:Workshop/Bench");
        driver.Click("object:Workshop/Bench/Tool");
        ASSERT_EQ(inspector.Selected(), tool);
        // The fields of the new selection have to be drawn once before a test can find them by
        // name.
        driver.Frames(1);
    }
    // A press and a drag of the mouse by `by` pixels over a few frames, then the release.
    void Drag(Vector2 from, Vector2 by) {
        // The press gets a frame of its own before the mouse moves, then the way is covered in
        // four equal steps: a drag by 40 pixels moves 10 per frame. The edit therefore arrives in
        // several parts, as it would from a hand.
        driver.input.MouseMove(from);
        driver.input.MouseButton(0, true, from);
        driver.Frames(1);
        for (int step = 1; step <= 4; ++step) {
            driver.input.MouseMove(from + by * (static_cast<float>(step) / 4.0f));
            driver.Frames(1);
        }
        driver.input.MouseButton(0, false, from + by);
        driver.Frames(2);
    }
    std::string Text(const std::string& item) {
        const InspectorItem* found = driver.Find(item);
        // Find has already recorded the failure for a missing item. The empty string lets the
        // comparison in the test fail too, instead of reading through a null pointer.
        return found ? found->text : "";
    }

    HeadlessBackend backend{app};
    // Declaration order matters here: the driver runs frames through the backend above it, and the
    // inspector reference below is taken from the driver.
    InspectorDriver driver{app, [this](int frames) { backend.RunFrames(frames); }};
    Inspector& inspector = driver.inspector;
    Scene* scene = nullptr;
    SceneObject* bench = nullptr;
    SceneObject* tool = nullptr;
    Everything* everything = nullptr;
    Dial* dial = nullptr;
};

TEST_F(InspectorTest, ClosedAtStartItOpensAndClosesByF1TheBackquoteAndAQuickTapOfThreeFingers) {
    // What the overlay holds once the inspector has drawn, before the renderer takes it.
    std::size_t drawn = 0;
    ScopedConnection look = app.AddHook(
        FramePhase::Render, [&] { drawn = RenderSystem::Current().Overlay().Commands().size(); }, -1);
    driver.Frames(2);
    EXPECT_FALSE(inspector.IsOpen());
    EXPECT_EQ(inspector.FindItem("pause"), nullptr);
    EXPECT_EQ(drawn, 0u);

    driver.Press(Key::F1);
    EXPECT_TRUE(inspector.IsOpen());
    EXPECT_NE(inspector.FindItem("pause"), nullptr);
    EXPECT_GT(drawn, 0u) << "drawn into the overlay, over the UI";
    // Either key toggles the same state, so what F1 opened the backquote closes.
    driver.Press(Key::Backquote);
    EXPECT_FALSE(inspector.IsOpen());
    driver.Frames(1);
    EXPECT_EQ(drawn, 0u);

    // Three fingers down together and up again: the game sees them too, the inspector opens.
    auto tap = [&](int fingers, int heldFrames, float stray) {
        // The fingers land 100 pixels apart, at x 100, 200 and 300. Only finger 1 strays, and all
        // of them are lifted again at their starting places.
        for (int finger = 1; finger <= fingers; ++finger)
            driver.input.FingerDown(finger, {100.0f * static_cast<float>(finger), 300.0f});
        driver.Frames(1);
        // This also runs for the tap that closes the inspector, so the points must lie beside what
        // it draws, or the game would not see every finger.
        EXPECT_EQ(Input::TouchCount(), fingers);
        driver.input.FingerMove(1, {100.0f + stray, 300.0f});
        driver.Frames(heldFrames);
        for (int finger = 1; finger <= fingers; ++finger)
            driver.input.FingerUp(finger, {100.0f * static_cast<float>(finger), 300.0f});
        // Two frames let the ended touches leave the list, so the next tap starts with none and
        // its count is right.
        driver.Frames(2);
    };
    // A drift of 2 pixels over 5 frames still counts as a tap. The later calls go past one limit
    // at a time: 60 frames held, then 80 pixels moved.
    tap(3, 5, 2.0f);
    EXPECT_TRUE(inspector.IsOpen());
    tap(3, 5, 2.0f);
    EXPECT_FALSE(inspector.IsOpen());
    tap(3, 60, 0.0f);
    EXPECT_FALSE(inspector.IsOpen()) << "held a second: a press, not a tap";
    tap(3, 5, 80.0f);
    EXPECT_FALSE(inspector.IsOpen()) << "a finger that moves is a drag";
    tap(2, 5, 0.0f);
    tap(4, 5, 0.0f);
    EXPECT_FALSE(inspector.IsOpen()) << "two or four fingers";
}

TEST_F(InspectorTest, WhileOpenItTakesThePointerOnlyWhereItIsDrawn) {
    Open();
    // Kept as a point because the end of the test presses the same place with the inspector
    // closed, when there is no button left to look up.
    const Vector2 onIt = InspectorDriver::Centre(*driver.Find("pause"));
    // Near the lower right corner of the 540 by 3200 screen, away from the tool's window.
    const Vector2 offIt(530.0f, 40.0f);
    for (bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "the mouse" : "a finger");
        // Presses and lets go with the mouse or a finger, and returns how many touches the game
        // saw while the press was down.
        auto press = [&](Vector2 at) {
            if (mouse)
                driver.input.MouseButton(0, true, at);
            else
                driver.input.FingerDown(7, at);
            driver.Frames(1);
            const int seen = Input::TouchCount();
            if (mouse)
                driver.input.MouseButton(0, false, at);
            else
                driver.input.FingerUp(7, at);
            driver.Frames(2);
            return seen;
        };
        EXPECT_EQ(press(onIt), 0) << "a press on the inspector is its own";
        EXPECT_TRUE(app.IsPaused()) << "and it pressed the button";
        // The second press resumes the app, so both the mouse round and the finger round begin
        // unpaused.
        EXPECT_EQ(press(onIt), 0);
        EXPECT_FALSE(app.IsPaused());
        EXPECT_EQ(press(offIt), 1) << "a press beside it is the game's";
    }
    driver.Press(Key::F1);
    driver.input.MouseButton(0, true, onIt);
    driver.Frames(1);
    EXPECT_EQ(Input::TouchCount(), 1) << "closed, it takes nothing";
    EXPECT_FALSE(app.IsPaused());
}

TEST_F(InspectorTest, TheTreeListsTheScenesAndTheirObjectsAndAClickSelects) {
    SceneObject* off = SceneObject::Create("Switched off", bench->GetTransform());
    // An inactive object must still be listed, otherwise nobody could select it in the tree.
    off->SetActive(false);
    off->SetTag("Player");
    Open();
    ASSERT_NE(driver.Find("scene:Workshop"), nullptr);
    // Absence is checked with FindItem, because the driver's Find records a failure when an item
    // is missing.
    EXPECT_EQ(inspector.FindItem("object:Workshop/Bench"), nullptr) << "scenes start closed";
    driver.Click("toggle:scene:Workshop");
    driver.Click("toggle:object:Workshop/Bench");
    ASSERT_NE(driver.Find("object:Workshop/Bench/Switched off"), nullptr);
    driver.Click("object:Workshop/Bench/Tool");
    EXPECT_EQ(inspector.Selected(), tool);
    driver.Frames(1);
    EXPECT_EQ(Text("field:Engine.SceneObject.name"), "Tool");
    EXPECT_NE(driver.Find("field:Tests.Everything.speed"), nullptr);
    EXPECT_NE(driver.Find("field:Tests.Dial.level"), nullptr);
    EXPECT_EQ(Text("field:Engine.Transform.worldPosition"), "[0.0,0.0,0.0]");

    // Selecting from code opens the tree down to the object.
    driver.Click("toggle:object:Workshop/Bench");
    // The same toggle that opened Bench closes it, and the rows beneath stop existing as items.
    EXPECT_EQ(inspector.FindItem("object:Workshop/Bench/Tool"), nullptr);
    inspector.Select(off);
    driver.Frames(2);
    EXPECT_NE(driver.Find("object:Workshop/Bench/Switched off"), nullptr);
    // The tag proves that the fields now belong to the object selected from code, not to the tool.
    EXPECT_EQ(Text("field:Engine.SceneObject.tag"), "Player");
}

TEST_F(InspectorTest, EachKindOfValueHasItsEditorAndEditsGoThroughTheRegistry) {
    everything->object = bench;
    everything->numbers = {1, 2};
    SelectTool();

    // One click flips a flag, while numbers and text need the double-click that Enter makes.
    driver.Click("field:Tests.Everything.flag");
    EXPECT_TRUE(everything->flag);
    ASSERT_TRUE(driver.Enter("field:Tests.Everything.speed", "2.5"));
    EXPECT_FLOAT_EQ(everything->speed, 2.5f);
    ASSERT_TRUE(driver.Enter("field:Tests.Everything.count", "7"));
    EXPECT_EQ(everything->count, 7);
    ASSERT_TRUE(driver.Enter("field:Tests.Everything.label", "hello there"));
    EXPECT_EQ(everything->label, "hello there");
    driver.Click("field:Tests.Everything.flavor");
    // The options are items of the opened list, so the field has to be clicked first.
    driver.Click("option:Tests.Everything.flavor=Sour");
    EXPECT_EQ(everything->flavor, scene_tests::Flavor::Sour);
    EXPECT_EQ(Text("field:Tests.Everything.flavor"), "Sour") << "enums by name";

    // A drag over a vector's first number moves it as the mouse goes.
    const InspectorItem* v3 = driver.Find("field:Tests.Everything.v3");
    ASSERT_NE(v3, nullptr);
    // Starts 10 pixels inside the left edge, over the x number. That y stays 0 shows the drag did
    // not reach the neighbouring number.
    Drag({v3->rect.XMin() + 10.0f, v3->rect.Center().y}, {40.0f, 0.0f});
    EXPECT_GT(everything->v3.x, 0.3f);
    EXPECT_EQ(everything->v3.y, 0.0f);

    // A list grows and shrinks at its end; references read as what they point to, and select it.
    driver.Click("add:Tests.Everything.numbers");
    // The added element is a plain 0 at the end. The two removals then take away the 0 and the 2,
    // which leaves {1}.
    EXPECT_EQ(everything->numbers, (std::vector<int>{1, 2, 0}));
    driver.Click("remove:Tests.Everything.numbers");
    driver.Click("remove:Tests.Everything.numbers");
    EXPECT_EQ(everything->numbers, (std::vector<int>{1}));
    EXPECT_EQ(Text("field:Tests.Everything.object"), "Bench");
    EXPECT_EQ(Text("field:Tests.Everything.other"), "null");

    // A component is switched off from its first row; a read-only property is shown, not written.
    driver.Click("field:Tests.Dial.enabled");
    EXPECT_FALSE(dial->IsEnabled());
    EXPECT_EQ(Text("field:Tests.Dial.writes"), "0");
    // Enter returns true because the field exists and was typed into, not because the value was
    // taken. The check that follows decides that.
    ASSERT_TRUE(driver.Enter("field:Tests.Dial.writes", "9"));
    EXPECT_EQ(dial->writes, 0);

    // This comes last because following the reference moves the selection away from the tool, and
    // its fields go with it.
    driver.Click("field:Tests.Everything.object");
    EXPECT_EQ(inspector.Selected(), bench);
}

TEST_F(InspectorTest, ARefusedValueIsShownAndNotAppliedAndEditsUndoAndRedo) {
    everything->indices = {5};
    SelectTool();
    ASSERT_TRUE(driver.Enter("field:Tests.Dial.level", "-3"));
    EXPECT_EQ(dial->GetLevel(), 1.0f);
    // The count tells this apart from a write that was undone: the setter threw before it counted.
    EXPECT_EQ(dial->writes, 0) << "the setter ran only to refuse";
    EXPECT_THAT(Text("error:Tests.Dial.level"), HasSubstr("a level below 0 is refused"));
    EXPECT_EQ(Text("field:Tests.Dial.level"), "1.0");

    // A plain member is written, then its type's after-load hook refuses it: it is put back.
    driver.Click("field:Tests.Everything.indices");
    // The list was opened by the click before, since its elements have items of their own only
    // while it is unfolded. The error is then named after the element, not the list.
    ASSERT_TRUE(driver.Enter("field:Tests.Everything.indices[0]", "150"));
    EXPECT_EQ(everything->indices, (std::vector<std::uint32_t>{5}));
    EXPECT_THAT(Text("error:Tests.Everything.indices[0]"), HasSubstr("past the last vertex"));

    ASSERT_TRUE(driver.Enter("field:Tests.Dial.level", "4"));
    EXPECT_EQ(dial->GetLevel(), 4.0f);
    EXPECT_EQ(inspector.FindItem("error:Tests.Dial.level"), nullptr) << "taken: the reason goes";
    ASSERT_TRUE(driver.Enter("field:Tests.Everything.speed", "3"));

    // The steps come back newest first. Speed goes from 3 to 0, then the level from 4 to 1, and
    // one redo brings back the level alone.
    driver.Click("undo");
    EXPECT_EQ(everything->speed, 0.0f);
    driver.Click("undo");
    EXPECT_EQ(dial->GetLevel(), 1.0f);
    driver.Click("redo");
    EXPECT_EQ(dial->GetLevel(), 4.0f);
    // The keys walk the same history as the buttons, so they pick up where the clicks left off.
    driver.PressWith(Key::LeftControl, Key::Z);
    EXPECT_EQ(dial->GetLevel(), 1.0f);
    driver.PressWith(Key::LeftControl, Key::Y);
    EXPECT_EQ(dial->GetLevel(), 4.0f);

    // A whole drag is one step.
    const InspectorItem* level = driver.Find("field:Tests.Dial.level");
    ASSERT_NE(level, nullptr);
    Drag(level->rect.Center(), {60.0f, 0.0f});
    EXPECT_GT(dial->GetLevel(), 4.5f);
    EXPECT_GT(dial->writes, 3) << "written as it went";
    driver.Click("undo");
    // The drag wrote several values on its way, yet one undo goes back to 4 and not to one of
    // those in between.
    EXPECT_EQ(dial->GetLevel(), 4.0f);
}

TEST_F(InspectorTest, ABodysFieldsAreCheckedWhenWrittenWhileItTakesPart) {
    SceneObject* ball = SceneObject::Create("Ball", scene);
    ball->AddComponent<SphereCollider>();
    auto* body = ball->AddComponent<Rigidbody>();
    // Gives the body time to join the simulation, because the check under test applies to a body
    // that takes part.
    backend.RunFrames(2);
    Open();
    // Selecting from code opens the tree by itself, so no rows need clicking here.
    inspector.Select(ball);
    driver.Frames(2);
    ASSERT_TRUE(driver.Enter("field:Engine.Rigidbody.mass", "-1"));
    // The body still has its starting mass of 1, so the refused -1 did not stay behind.
    EXPECT_EQ(body->GetMass(), 1.0f) << "put back";
    EXPECT_THAT(Text("error:Engine.Rigidbody.mass"), HasSubstr("must be finite and positive"));
    ASSERT_TRUE(driver.Enter("field:Engine.Rigidbody.mass", "3"));
    EXPECT_EQ(body->GetMass(), 3.0f);
    EXPECT_EQ(Text("field:Engine.Rigidbody.sleeping"), "false") << "read-only, from the simulation";
}

TEST_F(InspectorTest, SaveAsWritesTheObjectAndItsSceneThatLoadBackTheSame) {
    everything->object = bench;  // outside the tool: a template cannot hold it
    SelectTool();
    ASSERT_TRUE(driver.Enter("field:Tests.Everything.speed", "2.5"));
    ASSERT_TRUE(driver.Enter("template path", "templates/Tool.template"));
    driver.Click("save template");
    EXPECT_EQ(Text("status"), "Saved templates/Tool.template");
    const SceneObject* loaded = Resources::LoadTemplate("templates/Tool.template");
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->GetComponent<Everything>()->speed, 2.5f);
    // The saved template has no reference to Bench, so the live tool must lose its own before the
    // two texts can match.
    everything->object = nullptr;
    // Comparing the saved text of both covers each saved field at once, including fields added to
    // the components later.
    EXPECT_EQ(SaveTemplate(*loaded), SaveTemplate(*tool));

    ASSERT_TRUE(driver.Enter("field:Tests.Dial.level", "6"));
    EXPECT_EQ(Text("scene path"), "scenes/Workshop.scene");
    driver.Click("save scene");
    SceneManager::SetBuildList({"scenes/Workshop.scene"});
    // Loaded additively so that the original scene stays alive for the comparison on the next
    // line.
    Scene& again = SceneManager::System().LoadSceneNow("scenes/Workshop.scene", LoadSceneMode::Additive);
    EXPECT_EQ(SaveScene(again), SaveScene(*scene));
    // The first root is Bench and its first child is Tool, so this reads the edited level from the
    // loaded copy.
    EXPECT_EQ(again.RootObjects()[0]->GetTransform().GetChild(0).GetSceneObject().GetComponent<Dial>()->GetLevel(), 6.0f);

    // A path outside the assets folder, or of another kind of file, is refused and nothing is written.
    for (const char* bad : {"../Tool.template", "templates/Tool.scene"}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(driver.Enter("template path", bad));
        driver.Click("save template");
        // The first path climbs out of the folder and the second has the wrong ending. Each has
        // its own message, and either one is accepted here.
        EXPECT_THAT(Text("status"), testing::AnyOf(HasSubstr(".."), HasSubstr("saved as a .template file")));
    }
    EXPECT_FALSE(AssetExists("templates/Tool.scene"));

    // An object a scene placed from a template goes back to the template's file.
    Write("templates/Crate.template", R"({"object": {"name": "Crate"}})");
    Scenes({{"scenes/Yard.scene", R"({"objects": [{"template": "templates/Crate.template"}]})"}});
    // The scene is named by its short name this time, not by its path. Its one root is the placed
    // crate.
    inspector.Select(SceneManager::System().LoadSceneNow("Yard", LoadSceneMode::Additive).RootObjects()[0]);
    driver.Frames(2);
    // The path field is filled in from where the object came from, without anything being typed.
    EXPECT_EQ(Text("template path"), "templates/Crate.template");
}

TEST_F(InspectorTest, PauseStepAndTimeScaleFromTheToolbar) {
    Open();
    driver.Click("pause");
    ASSERT_TRUE(app.IsPaused());
    // The backend goes on running frames during a pause, since the inspector still has to answer
    // clicks. The game's frame count is what must stand still.
    const auto frames = Time::FrameCount();
    driver.Frames(10);
    EXPECT_EQ(Time::FrameCount(), frames);
    // Only the button's text changes. Its item name stays "pause", which is why the later click on
    // "pause" resumes the app.
    EXPECT_EQ(Text("pause"), "Play");
    driver.Click("step");
    // The click itself runs three frames of the backend, so an exact rise of 1 shows that a step
    // lets a single game frame through.
    EXPECT_EQ(Time::FrameCount(), frames + 1) << "one frame went by";
    driver.Click("pause");
    EXPECT_FALSE(app.IsPaused());

    // Control must stay down across the whole click, so PressWith, which releases it after one
    // key, does not fit here.
    driver.input.KeyDown(Key::LeftControl);
    driver.Click("time scale");  // a control-click types into a slider
    driver.input.KeyUp(Key::LeftControl);
    // Selects the old number, so the typed 0.5 replaces it instead of being added to it.
    driver.PressWith(Key::LeftControl, Key::A);
    driver.Type("0.5");
    driver.Press(Key::Enter);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
}

TEST_F(InspectorTest, APickInTheGameSelectsTheObjectUnderIt) {
    SceneObject* eye = SceneObject::Create("Eye", scene);
    eye->GetTransform().SetPosition({0, 0, -10});
    Camera* camera = eye->AddComponent<Camera>();
    SceneObject* crate = SceneObject::Create("Crate", scene);
    crate->AddComponent<BoxCollider>();
    crate->GetTransform().SetPosition({0, -5, 0});  // below the window
    backend.RunFrames(2);
    Open();
    driver.Click("pick");
    EXPECT_EQ(Text("pick"), "on");
    // Taken from the camera rather than written as a number, so the pick still hits the crate if
    // the camera or the screen size changes.
    const Vector3 at = camera->WorldToScreenPoint(crate->GetTransform().GetPosition());
    // Pressed and released by hand rather than with ClickAt, because the touch count has to be
    // read while the button is down.
    driver.input.MouseButton(0, true, {at.x, at.y});
    driver.Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0) << "picking takes the press from the game";
    driver.input.MouseButton(0, false, {at.x, at.y});
    driver.Frames(2);
    EXPECT_EQ(inspector.Selected(), crate);
    EXPECT_EQ(Text("status"), "Picked Crate");
    // Pick is not clicked again, so this shows that it stays on after a hit. A point 200 pixels
    // off in both directions misses the crate.
    driver.ClickAt({at.x + 200.0f, at.y + 200.0f});
    EXPECT_EQ(Text("status"), "Nothing under the pointer");
    // No row was clicked open in this test, so the crate's row can be there only because the pick
    // opened its scene.
    EXPECT_NE(driver.Find("object:Workshop/Crate"), nullptr) << "the tree opened to it";
}

TEST_F(InspectorTest, TheFrameFiguresCountWhatTheGameDoes) {
    tool->AddComponent<Spender>();
    Open();
    driver.Frames(3);
    // The 50 comes from the loop in Spender's Update. It is a lower bound, since the rest of the
    // frame may allocate as well.
    EXPECT_GE(std::stol(Text("allocations")), 50) << "a frame's allocations, the inspector's own left out";
    EXPECT_THAT(Text("draw calls"), testing::StartsWith("0 ")) << "headless: nothing drawn in 3D";
    // Items exist only for what is drawn, so the steps cannot be found until their tab is clicked.
    EXPECT_EQ(inspector.FindItem("step:updates"), nullptr) << "the steps are on the frame's tab";
    driver.Click("tab:Frame");
    // Checks for a time above zero and no exact figure, because the length of a step depends on
    // the machine.
    EXPECT_GT(std::stod(Text("step:updates")), 0.0);
    EXPECT_NE(driver.Find("step:inspector"), nullptr);
}

} // namespace
