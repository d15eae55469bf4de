#pragma once
// Canvas: the root of a tree of UI elements, drawn over the 3D view as a screen-space overlay. Its
// rectangle covers the screen; with a CanvasScaler the canvas's units are scaled so a layout made for
// a reference resolution fits any screen. On an overlay canvas world positions are screen pixels, so
// a world point seen by a camera can be placed under it through the camera's screen point.
//
// Canvases draw in ascending `sortingOrder`, then in the order they were enabled; within one, the
// elements draw in hierarchy order, parents before children, later siblings over earlier ones.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawList2D.h"

namespace engine::ui {

class RectTransform;

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Scales a canvas's units to the screen. With ScaleWithScreenSize the factor sits between
// width / reference width (match 0) and height / reference height (match 1), interpolated on a
// logarithmic scale so that doubling one side and halving the other balances at 0.5.
class CanvasScaler : public Component {
    ENGINE_OBJECT(CanvasScaler, Component, "Engine.UI.CanvasScaler")
public:
    static void Bind(TypeBuilder<CanvasScaler>& type);

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    // 0 matches the width, 1 the height; held within 0..1 when read.
    float matchWidthOrHeight = 0.0f;
    // The factor of ConstantPixelSize.
    float scaleFactor = 1.0f;

    // Screen pixels per canvas unit for a screen of `screen` pixels.
    float FactorFor(const Vector2& screen) const;
};

class Canvas : public Component {
    ENGINE_OBJECT(Canvas, Component, "Engine.UI.Canvas")
public:
    static void Bind(TypeBuilder<Canvas>& type);

    int sortingOrder = 0;

    // Screen pixels per canvas unit, as last laid out.
    float ScaleFactor() const { return scaleFactor_; }
    // The canvas's rectangle: its object's transform, none when the object is not a UI object.
    RectTransform* Root() const;
    // Fits the canvas's rectangle to a screen of `screen` pixels and places every element in it.
    void FitScreen(const Vector2& screen);
    // A canvas below another one draws as part of it.
    bool IsRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasSystem;

    // What the canvas system keeps between frames, so that a canvas nothing changed under is neither
    // laid out nor drawn again: its last drawing, and what its last layout was made from.
    struct Kept {
        bool layoutDirty = true;
        bool drawDirty = true;
        bool changedInLayout = false;     // the last layout moved something: lay out again
        bool drawsFromElsewhere = false;  // a graphic draws another canvas's element: draw every frame
        Vector2 screen;
        Matrix4x4 placed;                       // the canvas's transform as laid out
        std::vector<Ref<Component>> layouts;  // the layout groups and fitters it ran
        DrawList2D drawing;
        int graphics = 0;
    };

    float scaleFactor_ = 1.0f;
    Kept kept_;
};

} // namespace engine::ui
