#pragma once
// CanvasSystem: the app's canvases. In the render step, before the 3D view is drawn, it fits every
// root canvas to the screen, lays it out and fills the render system's overlay list, so the UI is
// drawn over the 3D view in hierarchy order (with no render device, which would read the list, the
// canvases are laid out but drawn only when Build is called). It also answers which graphic lies under a screen
// point, for pointer events.
//
// A canvas is laid out and drawn again only after something under it changed; otherwise its last
// drawing goes into the list as it was. Everything the UI types let code change tells the canvas
// (MarkChanged): placements, rectangles, activity, graphics and their settings, groups, masks, the
// settings of layout groups and fitters, the screen, the scaler and the font atlases. A graphic of
// a new kind calls Graphic::Changed from whatever changes its drawing.

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawList2D.h"
#include "engine/runtime/App.h"

namespace engine::ui {

class Canvas;
class Graphic;

// Clips the drawing and the pointer hits of everything below its element to the element's rectangle.
class RectMask2D : public Component {
    ENGINE_OBJECT(RectMask2D, Component, "Engine.UI.RectMask2D")
public:
    void OnEnable() override;
    void OnDisable() override;
};

// What lies under a screen point.
struct UiHit {
    Graphic* graphic = nullptr;  // the topmost raycast target; none when the point hits no UI
    bool interactable = true;    // false when a canvas group above it is not interactable
};

class CanvasSystem final : public AppSubsystem {
public:
    explicit CanvasSystem(App& app);
    ~CanvasSystem() override;
    CanvasSystem(const CanvasSystem&) = delete;
    CanvasSystem& operator=(const CanvasSystem&) = delete;

    // The running app's canvas system, made on first use; throws std::logic_error when no app runs.
    static CanvasSystem& Current();
    // The running app's canvas system if made, else none.
    static CanvasSystem* Find();
    // Made on first use; none when no app runs.
    static CanvasSystem* FindOrMake();

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    // Root canvases in drawing order.
    std::vector<Canvas*> DrawOrder() const;
    // Something under `object` that its canvas lays out or draws changed: the root canvas above it
    // (if any) is laid out and drawn again before it is next drawn.
    static void MarkChanged(const SceneObject& object);
    // The root canvas `object` is drawn as part of, or none.
    static Canvas* RootCanvasOf(const SceneObject& object);

    // Fits every root canvas to the app's screen and lays out its elements.
    void Layout();
    // Adds every visible graphic of every root canvas to `list`, in drawing order.
    void Build(DrawList2D& list);
    // The topmost raycast target under a screen point, honouring canvas groups and masks. Lays out first.
    UiHit Raycast(const Vector2& screen);

    // Graphics drawn by the last Build.
    int DrawnGraphics() const { return drawn_; }

private:
    // Draws again the root canvases that changed, into what each keeps.
    void Redraw();
    // DrawOrder into a kept buffer, so a frame allocates nothing.
    const std::vector<Canvas*>& Order();
    // Whether what the canvas's last layout was made from still holds.
    bool StillLaidOut(Canvas& canvas, const Vector2& screen) const;

    App& app_;
    ScopedConnection hook_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> order_;
    std::uint64_t atlasClears_ = 0;
    int drawn_ = 0;
};

} // namespace engine::ui
