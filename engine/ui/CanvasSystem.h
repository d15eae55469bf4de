#pragma once
// CanvasSystem: the app's canvases. In the render step, before the 3D view is drawn, it fits every
// root canvas to the screen, lays it out and fills the render system's overlay list, so the UI is
// drawn over the 3D view in hierarchy order. It also answers which graphic lies under a screen
// point, for pointer events.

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

    // Fits every root canvas to the app's screen and lays out its elements.
    void Layout();
    // Adds every visible graphic of every root canvas to `list`, in drawing order.
    void Build(DrawList2D& list);
    // The topmost raycast target under a screen point, honouring canvas groups and masks. Lays out first.
    UiHit Raycast(const Vector2& screen);

    // Graphics drawn by the last Build.
    int DrawnGraphics() const { return drawn_; }

private:
    App& app_;
    ScopedConnection hook_;
    std::vector<Canvas*> canvases_;
    int drawn_ = 0;
};

} // namespace engine::ui
