/*
 * Runs the inspector from one render-phase hook: each frame it passes real time to the gui and,
 * while open, takes input, draws the window into the overlay and measures its own cost. What the
 * window shows and remembers lives in State, and Frame sets the order of the work: begin,
 * shortcuts, pick, draw, end. Tree clicks, picks in the game, the property panel and outside
 * callers all select through State::Select, and the tree, properties and save rows read that one
 * reference. Widgets are noted by name as they are drawn, so lookups answer for the last frame
 * drawn.
 */
#include "engine/inspector/Inspector.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <chrono>
#include <exception>
#include <functional>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/inspector/Edits.h"
#include "engine/inspector/Gui.h"
#include "engine/inspector/Items.h"
#include "engine/inspector/Properties.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"
#include "engine/scene/Template.h"

namespace engine {
namespace {

// After the UI has filled the overlay (-10) and before the renderer draws it (0): drawn above the UI.
constexpr int kInspectorStepOrder = -5;

// Text colour of a status line that reports an error.
const ImVec4 kRefused(1.0f, 0.45f, 0.40f, 1.0f);
// The Pick button's colour while picking is on.
const ImVec4 kOn(0.30f, 0.62f, 0.58f, 1.0f);

// A file name made of an object's name: letters, digits, '-' and '_' kept, the rest '_'.
std::string FileName(const std::string& name) {
    // Works byte by byte and replaces without dropping, so "Coin #2" gives "Coin__2". Different
    // names can end up with the same file name.
    std::string out;
    // The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    // Only an empty name gets here with nothing, since each character leaves one behind.
    return out.empty() ? "Object" : out;
}

} // namespace

// Members are built in the order they are declared. The panel is constructed from the edits and
// the items, so both must stay above it.
struct Inspector::State {
    explicit State(App& app)
        : app(app), gui(app), panel(edits, items, [this](Object* object) { Select(object, true); }) {}

    void Select(Object* object, bool reveal);
    void Draw();
    void Toolbar();
    void Summary();
    void Figures();
    void Tree();
    void SceneNode(Scene& scene, const std::string& name);
    void ObjectNode(SceneObject& object, const std::string& prefix);
    void NoteTree(const std::string& name);
    void Properties();
    void Selection(Object& object);
    void SaveAs(Object& object);
    void SaveRow(const char* pathItem, std::string& path, const char* buttonItem, const char* button,
                 const char* extension, const std::function<std::string()>& text);
    void Shortcuts();
    // Undoes the last edit, or redoes the last undone one.
    void History(bool redo);
    void Pick();
    // The message stays in the toolbar until another replaces it; `error` only picks its colour.
    void SetStatus(std::string text, bool error) {
        status = std::move(text);
        statusError = error;
    }

    App& app;
    inspector::Gui gui;
    inspector::Edits edits;
    inspector::ItemLog items;
    inspector::PropertyPanel panel;
    ScopedConnection hook;
    bool open = false;
    // Set by the window's close button inside Draw and acted on by Frame once the ImGui frame has
    // ended.
    bool closeRequested = false;
    // Stays on after a pick, so several objects can be tapped in a row; the Pick button or Close
    // ends it.
    bool picking = false;
    Ref<Object> selected;
    bool revealing = false;  // the tree opens down to the selection and scrolls to it, once
    std::string status;
    bool statusError = false;
    // Where "save as" writes, for the object they were made for.
    Ref<Object> pathsFor;
    std::string scenePath, templatePath, assetPath;
    // The frame's figures.
    long allocationMark = 0;
    long frameAllocations = 0;
    double ownSeconds = 0.0;
    // In seconds; zero means that no frame has been measured yet.
    double smoothedFrame = 0.0;
    // Overlay commands counted before the inspector adds its own.
    std::size_t uiCommands = 0;
};

Inspector::Inspector(App& app) : state_(std::make_unique<State>(app)) {
    state_->gui.onToggle = [this] { Toggle(); };
    // The hook stays connected while the inspector is closed, as the gui still needs the time to
    // recognise the tap that opens it.
    state_->hook = app.AddHook(FramePhase::Render, [this] { Frame(); }, kInspectorStepOrder);
}

// Defaulted here, where State is a complete type, as the unique_ptr needs to delete it.
Inspector::~Inspector() = default;

Inspector* Inspector::Find() { return App::FindRunning<Inspector>(); }

void Inspector::Open() {
    state_->open = true;
    state_->gui.SetOpen(true);
}

// Presses must be handed back here: a closed Frame returns before the line that copies `picking`
// to takeAllPresses.
void Inspector::Close() {
    state_->open = false;
    state_->picking = false;
    state_->gui.takeAllPresses = false;
    state_->gui.SetOpen(false);
}

void Inspector::Toggle() { IsOpen() ? Close() : Open(); }

bool Inspector::IsOpen() const { return state_->open; }

void Inspector::Select(Object* object) { state_->Select(object, true); }

// May differ from what was passed to Select: a component gives its object, a template its root.
Object* Inspector::Selected() const { return state_->selected.Get(); }

const InspectorItem* Inspector::FindItem(std::string_view name) const { return state_->items.Find(name); }

std::vector<std::string> Inspector::ItemNames() const { return state_->items.Names(); }

// Null clears the selection. `reveal` asks the next drawing of the tree to open down to the
// object.
void Inspector::State::Select(Object* object, bool reveal) {
    // A component stands for its object, and a template for its root.
    if (auto* component = dynamic_cast<Component*>(object)) object = &component->GetSceneObject();
    if (auto* placed = dynamic_cast<Template*>(object)) object = placed->Root();
    // Refusals belong to the object they were shown for, so they go when the selection changes and
    // stay when the same object is selected again.
    if (object != selected.Get()) panel.ClearRefusals();
    selected = Ref<Object>(object);
    revealing = reveal && object;
}

// The order of the steps matters: the counters are read before the inspector does any work, and
// the mark is set again after all of it.
void Inspector::Frame() {
    State& s = *state_;
    const double seconds = s.app.GetClock().RealDeltaTime();
    s.gui.AdvanceTime(seconds);
    if (!s.open) {
        // The mark moves along while closed, so the first open frame counts one frame's
        // allocations and not those of the whole time it was shut.
        s.allocationMark = inspector::HeapAllocationsSoFar();
        return;
    }
    // What the rest of the program allocated since the inspector last drew: one whole frame.
    s.frameAllocations = inspector::HeapAllocationsSoFar() - s.allocationMark;
    const auto start = std::chrono::steady_clock::now();
    // A running average that gives the new frame a tenth of the weight: 16 ms followed by a 26 ms
    // frame becomes 17 ms. The first frame is taken as it is.
    s.smoothedFrame = s.smoothedFrame > 0 ? s.smoothedFrame * 0.9 + seconds * 0.1 : seconds;
    RenderSystem& render = RenderSystem::Current();
    // Read before EndFrame appends the inspector's drawing to the same overlay.
    s.uiCommands = render.Overlay().Commands().size();
    s.items.Clear();
    // The Pick button is handled later, in Draw, so switching it takes hold of the presses from
    // the next frame on.
    s.gui.takeAllPresses = s.picking;
    try {
        s.gui.BeginFrame(seconds);
        // A gesture lasts while a widget is active or a mouse button is down, however many frames
        // that takes. It is ended before the shortcuts, so an undo comes after the gesture is
        // closed. BeginFrame has to come first, as it brings in the input asked about here.
        if (!ImGui::IsAnyItemActive() && !ImGui::IsAnyMouseDown()) s.edits.EndGesture();
        s.Shortcuts();
        s.Pick();
        s.Draw();
        s.gui.EndFrame(render.Overlay());
    } catch (const std::exception& error) {
        // An exception can leave windows, tabs and pushed styles open in ImGui; without this the
        // next frame would start inside them.
        s.gui.Recover();
        Log::Error(fmt::format("Inspector: drawing failed: {}", error.what()));
    }
    // Closing waits until here because Close makes the gui let go of its input, which must not
    // happen halfway through an ImGui frame.
    if (s.closeRequested) {
        s.closeRequested = false;
        Close();
    }
    s.ownSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Taken last, so what the inspector allocated above is left out of the next frame's count.
    s.allocationMark = inspector::HeapAllocationsSoFar();
}

void Inspector::State::Shortcuts() {
    const ImGuiIO& io = ImGui::GetIO();
    if (io.WantTextInput || !io.KeyCtrl) return;  // a text field undoes its own typing
    // The false turns key repeat off: holding Ctrl+Z undoes one edit, not a stream of them. Ctrl+Y
    // and Ctrl+Shift+Z both redo.
    const bool z = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Z), false);
    const bool y = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Y), false);
    if (z && !io.KeyShift && edits.CanUndo()) History(false);
    if ((y || (z && io.KeyShift)) && edits.CanRedo()) History(true);
}

void Inspector::State::History(bool redo) {
    // An empty string means it worked; anything else is the reason it was refused, shown in the
    // status line.
    const std::string refused = redo ? edits.Redo() : edits.Undo();
    if (!refused.empty()) SetStatus(fmt::format("Cannot {}: {}", redo ? "redo" : "undo", refused), true);
}

void Inspector::State::Pick() {
    // Clicks on the inspector's own windows are left to their widgets, so pressing Pick does not
    // also pick what lies behind the button.
    if (!picking || !ImGui::IsMouseClicked(0) || ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow)) return;
    const ImVec2 at = ImGui::GetIO().MouseClickedPos[0];
    // ImGui measures y down from the top and the camera up from the bottom: on a screen 1920 high,
    // a click at y 300 becomes 1620.
    const Vector3 screen(at.x, static_cast<float>(app.ScreenHeight()) - at.y, 0.0f);
    const Camera* camera = Camera::Main();
    PhysicsWorld* world = app.FindSubsystem<PhysicsWorld>();
    if (!camera || !world) {
        SetStatus(camera ? "Nothing to pick: no colliders" : "Nothing to pick with: no camera", true);
        return;
    }
    const Ray ray = camera->ScreenPointToRay(screen);
    RaycastHit hit;
    // Takes in all layers and triggers too, so objects that only have a trigger collider can be
    // picked.
    if (world->Raycast(ray.origin, ray.direction, hit, Mathf::Infinity, LayerMask::Everything(), QueryTriggers::Collide) &&
        hit.collider) {
        Select(&hit.collider->GetSceneObject(), true);
        SetStatus("Picked " + hit.collider->GetSceneObject().GetName(), false);
    } else {
        SetStatus("Nothing under the pointer", false);
    }
}

void Inspector::State::Draw() {
    const ImGuiIO& io = ImGui::GetIO();
    const float s = gui.Scale();
    // Across the top of a portrait screen, leaving its lower part, where the runner is, in view.
    ImGui::SetNextWindowPos(ImVec2(8.0f * s, 8.0f * s), ImGuiCond_FirstUseEver);
    // Leaves a margin of 8 units on each side: at scale 2 on a 1080 pixel wide screen the window
    // is 1080 - 32 = 1048 wide. Applies on first use only, so a window the user has moved or
    // resized stays put.
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 16.0f * s, io.DisplaySize.y * 0.62f), ImGuiCond_FirstUseEver);
    bool keep = true;
    if (ImGui::Begin("Inspector", &keep)) {
        Toolbar();
        Summary();
        if (ImGui::BeginTabBar("views")) {
            const bool scene = ImGui::BeginTabItem("Scene");
            // Noted whether or not this tab is the one shown, and before its contents submit items
            // of their own.
            items.Note("tab:Scene");
            if (scene) {
                Tree();
                Properties();
                ImGui::EndTabItem();
            }
            const bool frame = ImGui::BeginTabItem("Frame");
            items.Note("tab:Frame");
            if (frame) {
                Figures();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // ImGui wants End even when Begin returned false, as it does for a collapsed window; EndTabBar
    // and EndTabItem go only with a Begin that returned true.
    ImGui::End();
    if (!keep) closeRequested = true;
}

void Inspector::State::Toolbar() {
    // Read once, so the label, the Step button and the note agree within this frame even when the
    // press below changes the state.
    const bool paused = app.IsPaused();
    if (ImGui::Button(paused ? "Play" : "Pause")) app.SetPaused(!paused);
    items.Note("pause", paused ? "Play" : "Pause");
    ImGui::SameLine();
    ImGui::BeginDisabled(!paused);
    if (ImGui::Button("Step")) app.StepFrame();
    ImGui::EndDisabled();
    items.Note("step");
    ImGui::SameLine();
    if (picking) ImGui::PushStyleColor(ImGuiCol_Button, kOn);
    const bool pick = ImGui::Button("Pick");
    if (picking) ImGui::PopStyleColor();
    items.Note("pick", picking ? "on" : "off");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Tap an object in the game to select it");
    // Flipped only after the style is popped: the push and the pop both test `picking` and must
    // see the same value.
    if (pick) picking = !picking;
    for (const bool redo : {false, true}) {
        ImGui::SameLine();
        ImGui::BeginDisabled(redo ? !edits.CanRedo() : !edits.CanUndo());
        if (ImGui::Button(redo ? "Redo" : "Undo")) History(redo);
        ImGui::EndDisabled();
        // The label is read after the press was handled, so it names the edit that is next in line
        // now.
        items.Note(redo ? "redo" : "undo", redo ? edits.RedoLabel() : edits.UndoLabel());
    }

    Clock& clock = app.GetClock();
    float scale = clock.TimeScale();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Time scale");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    // Ctrl+click on an ImGui slider lets a value be typed, and that is not held to 0 to 4; one the
    // clock refuses by throwing ends up in the status line.
    if (ImGui::SliderFloat("##time scale", &scale, 0.0f, 4.0f, "%.2f")) {
        try {
            clock.SetTimeScale(scale);
        } catch (const std::exception& error) {
            SetStatus(error.what(), true);
        }
    }
    // Reads the clock again instead of the slider's value, so a refused value is not noted as if
    // it were set.
    items.Note("time scale", fmt::format("{:.2f}", clock.TimeScale()));
    if (!status.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, statusError ? kRefused : ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        // Passed through "%s" because a message may itself contain percent signs.
        ImGui::TextWrapped("%s", status.c_str());
        ImGui::PopStyleColor();
        items.Note("status", status);
    }
}

void Inspector::State::Summary() {
    const RenderStats& stats = RenderSystem::Current().Stats();
    // A smoothed frame of 0.02 s reads "20.00 ms, 50 fps"; the test avoids dividing by zero.
    ImGui::Text("%.2f ms, %.0f fps", smoothedFrame * 1000.0, smoothedFrame > 0 ? 1.0 / smoothedFrame : 0.0);
    ImGui::SameLine(0.0f, 16.0f * gui.Scale());
    ImGui::Text("draw calls %d + %zu UI", stats.drawCalls, uiCommands);
    items.Note("draw calls", fmt::format("{} {}", stats.drawCalls, uiCommands));
    ImGui::SameLine(0.0f, 16.0f * gui.Scale());
    ImGui::Text("allocations %ld", frameAllocations);
    items.Note("allocations", std::to_string(frameAllocations));
}

void Inspector::State::Figures() {
    const Clock& clock = app.GetClock();
    ImGui::Text("Frame %lld%s, real time per step:", static_cast<long long>(clock.FrameCount()),
                app.IsPaused() ? " (paused)" : "");
    // Six columns make three cells to a row, as each cell fills one column with its name and one
    // with its time.
    if (ImGui::BeginTable("steps", 6, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) {
        auto cell = [this](const char* name, double seconds) {
            ImGui::TableNextColumn();
            ImGui::TextDisabled("%s", name);
            ImGui::TableNextColumn();
            ImGui::Text("%.2f ms", seconds * 1000.0);
            items.Note(std::string("step:") + name, fmt::format("{:.3f}", seconds * 1000.0));
        };
        for (std::size_t step = 0; step < kFrameStepCount; ++step) {
            const auto which = static_cast<FrameStep>(step);
            // The render step without the inspector's own drawing, which has a cell of its own.
            double seconds = app.StepSeconds(which);
            // ownSeconds still holds the previous drawing's time here, since Frame updates it
            // after Draw. A render step of 3 ms with 1.2 ms of inspector shows 1.80 ms, and the
            // clamp keeps a mismatch from going below zero.
            if (which == FrameStep::Render) seconds = std::max(0.0, seconds - ownSeconds);
            cell(FrameStepName(which), seconds);
        }
        cell("inspector", ownSeconds);
        ImGui::EndTable();
    }
    const RenderStats& stats = RenderSystem::Current().Stats();
    ImGui::Text("3D: %d draw calls of %d instances, %d triangles, %d left out of view", stats.drawCalls,
                stats.instances, stats.triangles, stats.culled);
    ImGui::Text("UI: %zu draw calls", uiCommands);
    ImGui::Text("Heap: %ld allocations in the last frame, the inspector's own left out", frameAllocations);
    if (const PhysicsWorld* physics = app.FindSubsystem<PhysicsWorld>())
        ImGui::Text("Physics: %.2f ms in its last step, %zu bodies, %zu colliders", physics->LastStep().seconds * 1000.0,
                    physics->BodyCount(), physics->ColliderCount());
}

// Call it straight after TreeNodeEx, as it reads the rectangle of ImGui's last item. The "toggle:"
// entry covers only the arrow at the row's left, so opening a node can be told apart from
// selecting it.
void Inspector::State::NoteTree(const std::string& name) {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    items.Note(name);
    items.NoteAt("toggle:" + name, min.x, min.y, ImGui::GetTreeNodeToLabelSpacing(), max.y - min.y);
}

void Inspector::State::Tree() {
    // 18% of the screen's height, but at least six rows: on a screen 960 high that is 172.8
    // pixels, unless six rows need more.
    const float height = std::max(ImGui::GetIO().DisplaySize.y * 0.18f, 6.0f * ImGui::GetFrameHeightWithSpacing());
    ImGui::BeginChild("tree", ImVec2(0, height), true);
    for (const auto& scene : app.GetWorld().Scenes())
        if (!scene->IsUnloading()) SceneNode(*scene, "scene:" + scene->Name());
    // An object of a template lives in the template's own hidden scene, shown while it is selected.
    if (const auto* object = dynamic_cast<const SceneObject*>(selected.Get()); object && object->GetScene().IsTemplate())
        SceneNode(object->GetScene(), "template:" + object->GetScene().Path());
    ImGui::EndChild();
    // Cleared after one pass, or the nodes would be forced open again each frame and could not be
    // folded. A reveal asked for while the Frame tab is shown waits for the next drawing of the
    // tree.
    revealing = false;
}

void Inspector::State::SceneNode(Scene& scene, const std::string& name) {
    // The node's own id is the fixed "scene", so the address is what keeps several scenes apart,
    // even with equal names.
    ImGui::PushID(&scene);
    const auto* chosen = dynamic_cast<const SceneObject*>(selected.Get());
    if (revealing && chosen && &chosen->GetScene() == &scene) ImGui::SetNextItemOpen(true);
    const bool open = ImGui::TreeNodeEx("scene", ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick |
                                                     ImGuiTreeNodeFlags_SpanAvailWidth,
                                        "%s", scene.IsTemplate() ? scene.Path().c_str() : scene.Name().c_str());
    NoteTree(name);
    ImGui::SameLine();
    ImGui::TextDisabled("%zu objects", scene.ObjectCount());
    if (open) {
        // Start of the paths that ObjectNode extends: a Hat under Player in the scene Level is
        // noted as "object:Level/Player/Hat".
        const std::string prefix = (scene.IsTemplate() ? scene.Path() : scene.Name()) + "/";
        for (SceneObject* root : scene.RootObjects()) ObjectNode(*root, prefix);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// Draws one object's row and then, if it is open, calls itself for each child with the longer
// path.
void Inspector::State::ObjectNode(SceneObject& object, const std::string& prefix) {
    const std::string path = prefix + object.GetName();
    const Transform& transform = object.GetTransform();
    const bool leaf = transform.ChildCount() == 0;
    const auto* chosen = dynamic_cast<const SceneObject*>(selected.Get());
    ImGuiTreeNodeFlags flags =
        ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick | ImGuiTreeNodeFlags_SpanAvailWidth;
    // NoTreePushOnOpen means a leaf pushes nothing, so it must return before the TreePop at the
    // end.
    if (leaf) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (chosen == &object) flags |= ImGuiTreeNodeFlags_Selected;
    // Only the ancestors of the selection are opened; the selected object itself keeps its state.
    if (revealing && chosen && chosen != &object && chosen->GetTransform().IsChildOf(transform))
        ImGui::SetNextItemOpen(true);
    // Inactive objects are greyed, as the game does not see them.
    if (!object.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The id is the object's address, so siblings with the same name do not clash and a rename
    // does not fold the node.
    const bool open = ImGui::TreeNodeEx(&object, flags, "%s", object.GetName().c_str());
    if (!object.ActiveInHierarchy()) ImGui::PopStyleColor();
    // A click that opened or closed the node does not select. No reveal is needed, as the row is
    // already in sight. `chosen` was read earlier, so the highlight moves in the next frame.
    if (ImGui::IsItemClicked(0) && !ImGui::IsItemToggledOpen()) Select(&object, false);
    NoteTree("object:" + path);
    // Puts the selected row about 30% down the tree's visible part, with some rows above it for
    // context.
    if (revealing && chosen == &object) ImGui::SetScrollHereY(0.3f);
    // Adds the tag and layer only when one differs from "Untagged" and 0, which keeps ordinary
    // rows short.
    if (!object.CompareTag("Untagged") || object.GetLayer() != 0) {
        ImGui::SameLine();
        if (object.CompareTag("Untagged"))
            ImGui::TextDisabled("layer %d", object.GetLayer());
        else
            ImGui::TextDisabled("%s, layer %d", object.GetTag().c_str(), object.GetLayer());
    }
    if (!open || leaf) return;
    for (int i = 0; i < transform.ChildCount(); ++i) ObjectNode(transform.GetChild(i).GetSceneObject(), path + "/");
    ImGui::TreePop();
}

void Inspector::State::Properties() {
    // The rest of the window, scrolling on its own: the toolbar and the tree stay in view.
    ImGui::BeginChild("properties");
    if (Object* object = selected.Get())
        Selection(*object);
    else
        ImGui::TextDisabled("Select an object in the tree, or press Pick and tap it in the game.");
    ImGui::EndChild();
}

void Inspector::State::Selection(Object& object) {
    // Despite its name, `scene` is the object within a scene. Other selections, such as assets,
    // have no scene and get no heading.
    if (const auto* scene = dynamic_cast<const SceneObject*>(&object)) {
        ImGui::Text("%s", scene->GetName().c_str());
        ImGui::SameLine();
        ImGui::TextDisabled("in %s", scene->GetScene().IsTemplate() ? scene->GetScene().Path().c_str()
                                                                     : scene->GetScene().Name().c_str());
    }
    panel.Draw(object);
    SaveAs(object);
}

void Inspector::State::SaveAs(Object& object) {
    auto* scene = dynamic_cast<SceneObject*>(&object);
    auto* asset = dynamic_cast<Asset*>(&object);
    if (!scene && !asset) return;
    // The suggested paths are made only when the selection changes, so a path being typed survives
    // from frame to frame. Selecting something else and coming back starts from the suggestions
    // again.
    if (pathsFor.Get() != &object) {
        pathsFor = Ref<Object>(&object);
        // Null when the object has no file of its own; the asset path then falls back to one made
        // from its name.
        const std::string* file = Resources::PathOf(object);
        scenePath = scene ? scene->GetScene().Path() : "";
        // An object of a template, or one a scene placed from a template, goes back to that file.
        templatePath = "templates/" + FileName(object.GetName()) + ".template";
        if (scene && scene->GetScene().IsTemplate()) templatePath = scene->GetScene().Path();
        // Matches only the root of a placed template; a child within it keeps the suggestion made
        // from its own name.
        if (scene)
            for (const TemplateInstance& placed : scene->GetScene().TemplateInstances())
                if (placed.root.Get() == scene) templatePath = placed.path;
        assetPath = file ? *file : "data/" + FileName(object.GetName()) + ".asset";
    }
    ImGui::Separator();
    ImGui::TextDisabled("Save as, in the assets folder");
    if (asset) {
        SaveRow("asset path", assetPath, "save asset", "Save asset", ".asset", [asset] { return SaveAsset(*asset); });
        return;
    }
    if (scene->GetScene().IsTemplate()) {
        // Whichever object of the template is selected, the whole template is saved from its root,
        // not just the selected branch.
        SceneObject* root = &scene->GetTransform().GetRoot().GetSceneObject();
        SaveRow("template path", templatePath, "save template", "Save template", ".template",
                [root] { return SaveTemplate(*root); });
        return;
    }
    Scene* owner = &scene->GetScene();
    SaveRow("scene path", scenePath, "save scene", "Save scene", ".scene", [owner] { return SaveScene(*owner); });
    SaveRow("template path", templatePath, "save template", "Save as template", ".template",
            [scene] { return SaveTemplate(*scene); });
}

void Inspector::State::SaveRow(const char* pathItem, std::string& path, const char* buttonItem, const char* button,
                               const char* extension, const std::function<std::string()>& text) {
    // The two rows of a scene object both call their field "##path"; the pushed id keeps them
    // apart.
    ImGui::PushID(pathItem);
    const bool save = ImGui::Button(button);
    items.Note(buttonItem);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputText("##path", &path);
    items.Note(pathItem, path);
    ImGui::PopID();
    // The button is drawn first but acted on only now, after the text field has had its chance to
    // change the path in this frame.
    if (!save) return;
    try {
        // The path and its extension are checked before the text is made, so a refused name writes
        // nothing: "levels/one.asset" in the scene row fails because it does not end in ".scene".
        const std::string file = CheckAssetPath(path);
        if (!file.ends_with(extension)) throw LoadError(fmt::format("{}: this is saved as a {} file", file, extension));
        WriteAssetText(file, text());
        SetStatus("Saved " + file, false);
        Log::Info("Inspector: saved " + file);
    } catch (const std::exception& error) {
        // Failures end here, in the status line and the log. Passed on to Frame, they would break
        // off the whole inspector frame.
        SetStatus(error.what(), true);
        Log::Warning(fmt::format("Inspector: cannot save: {}", error.what()));
    }
}

} // namespace engine
