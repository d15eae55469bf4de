#pragma once
// Inspector: the running game seen through the type registry, drawn over it (Dear ImGui, through
// the renderer's 2D overlay, above the game's UI). It shows the loaded scenes as a tree, and the
// selected object's own fields and each component's registered fields and properties, each with an
// editor of its kind; edits go through the setters, as a template's overrides do, can be undone, and
// the edited scene, object, template or data asset can be saved back in the loader's format. It also
// pauses the game, steps it a frame, sets the time scale, shows the frame's figures, and picks the
// object under a tap in the 3D view.
//
// An executable that wants it installs it once: `app.Subsystem<engine::Inspector>();`. It starts
// closed; F1 or the backquote opens and closes it, and on a touch screen a quick tap of three
// fingers. While open it takes the pointer only where it is drawn: the game keeps the rest.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/runtime/App.h"

namespace engine {

class Object;

// An item the inspector drew: where (screen pixels from the lower-left) and what it read.
struct InspectorItem {
    Rect rect;
    std::string text;
};

class Inspector final : public AppSubsystem {
public:
    explicit Inspector(App& app);
    ~Inspector() override;
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    // The running app's inspector, when one was installed.
    static Inspector* Find();

    void Open();
    void Close();
    void Toggle();
    bool IsOpen() const;

    // The object whose fields are shown: a scene object, or an asset (a template stands for its
    // root object); none shows nothing.
    void Select(Object* object);
    Object* Selected() const;

    // What the inspector drew in the last frame it was open and that could be seen, by name, for
    // tests and scripted input to find their way by: "pause", "step", "time scale", "pick", "undo",
    // "redo", "status"; "scene:<name>", "template:<path>" and "object:<scene>/<names from the root>"
    // in the tree, with "toggle:..." for their arrows; "field:<type>.<path>" for a value's editor (e.g.
    // "field:ScaleController.percentage", "field:Engine.Transform.position", "field:<type>.enabled"
    // for a component's switch), "error:<type>.<path>" for why it refused a value,
    // "option:<type>.<path>=<name>" in an open list of names, "add:..." and "remove:..." for a list's buttons;
    // "scene path", "save scene", "template path", "save template", "asset path", "save asset";
    // "draw calls" and "allocations" with the frame's figures; "tab:Scene" and "tab:Frame", and in
    // the latter "step:<name>" for a step's time ("step:updates", "step:inspector").
    const InspectorItem* FindItem(std::string_view name) const;
    std::vector<std::string> ItemNames() const;

private:
    struct State;
    void Frame();

    std::unique_ptr<State> state_;
};

} // namespace engine
