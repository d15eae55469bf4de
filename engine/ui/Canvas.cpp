/*
 * Turns a screen size into a scale factor and fits a canvas's rectangle to the screen with it.
 * CanvasSystem::Layout calls FitScreen on root canvases whose last layout no longer holds, before
 * it runs their layout groups and fitters. FitScreen gets the factor from FactorFor and keeps it
 * in scaleFactor_, which drawing reads later. OnEnable and OnDisable put the canvas into the
 * system's list and take it out.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Share.h"

namespace engine::ui {

void CanvasScaler::Bind(TypeBuilder<CanvasScaler>& type) {
    RegisterEnum<ScaleMode>(
        {{"ConstantPixelSize", ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
    type.Requires<Canvas>()
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::FactorFor(const Vector2& screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // A side of zero or less has no usable logarithm, and FitScreen divides by the result, so the
    // factor falls back to 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    const float match = ClampShare(matchWidthOrHeight);
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    // With reference 1080x1920, screen 2160x1920 and match 0.5, w is 1 and h is 0, giving 2^0.5,
    // about 1.41.
    return std::exp2(w + (h - w) * match);
}

void Canvas::Bind(TypeBuilder<Canvas>& type) { type.Field("sortingOrder", &Canvas::sortingOrder); }

RectTransform* Canvas::Root() const { return RectTransform::Of(GetSceneObject()); }

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, so the canvas doesn't count itself; a disabled canvas above is passed
    // over.
    for (const Transform* at = GetTransform().GetParent(); at; at = at->GetParent())
        if (const Canvas* canvas = at->GetSceneObject().GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled())
            return false;
    return true;
}

void Canvas::FitScreen(const Vector2& screen) {
    RectTransform* root = Root();
    if (!root) return;
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    // CanvasSystem::StillLaidOut works out the factor by the same rule; if the two differed, the
    // canvas would be laid out every frame.
    scaleFactor_ = scaler && scaler->IsEnabled() ? scaler->FactorFor(screen) : 1.0f;
    Transform& transform = GetTransform();
    const Vector3 scale{scaleFactor_, scaleFactor_, 1.0f};
    if (transform.GetLocalScale() != scale) transform.SetLocalScale(scale);
    const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
    if (transform.GetPosition() != centre) transform.SetPosition(centre);
    if (transform.GetRotation() != Quaternion::identity) transform.SetRotation(Quaternion::identity);
    // In canvas units: 2160 pixels at factor 2 make 1080 units.
    const Vector2 size = screen / scaleFactor_;
    // The canvas's own rectangle is the screen, its pivot the centre; setting it places the tree.
    if (root->GetAnchorMin() != Vector2::zero || root->GetAnchorMax() != Vector2::zero ||
        root->GetPivot() != Vector2{0.5f, 0.5f})
        root->SetAnchorsAndPivot(Vector2::zero, Vector2::zero, {0.5f, 0.5f});
    if (root->GetSizeDelta() != size)
        root->SetSizeDelta(size);
    else
        root->Place();
}

void Canvas::OnEnable() {
    if (!Root())
        Log::Warning(fmt::format("The canvas on '{}' draws nothing: its object is not a UI object (its transform is "
                                 "no Engine.UI.RectTransform)",
                                 GetName()));
    // MarkChanged finds only active, enabled canvases, so changes made while this one was off may
    // not have reached it.
    kept_.layoutDirty = kept_.drawDirty = true;
    if (CanvasSystem* system = CanvasSystem::FindOrMake()) system->Add(*this);
    // A canvas below another one is part of that one's picture.
    CanvasSystem::MarkChanged(GetSceneObject());
    // A canvas on screen takes the pointer: its events start with it.
    if (App* app = App::TryCurrent()) app->Subsystem<EventSystem>();
}

void Canvas::OnDisable() {
    // Find rather than FindOrMake, so disabling never creates a system.
    if (CanvasSystem* system = CanvasSystem::Find()) system->Remove(*this);
    CanvasSystem::MarkChanged(GetSceneObject());
}

} // namespace engine::ui
