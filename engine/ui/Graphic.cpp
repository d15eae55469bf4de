/*
 * Binds the properties shared by all graphics, reports changes to the CanvasSystem, and gives
 * derived classes the steps that turn an element's colour and rectangle into a screen-space quad.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Graphic::Bind(TypeBuilder<Graphic>& type) {
    type.Property("color", &Graphic::GetColor, &Graphic::SetColor)
        .Property("raycastTarget", &Graphic::GetRaycastTarget, &Graphic::SetRaycastTarget)
        .Property("material", [](const Graphic& g) { return g.material_; }, &Graphic::SetMaterial);
}

RectTransform* Graphic::GetRectTransform() const { return RectTransform::Of(GetSceneObject()); }

void Graphic::Changed() const { CanvasSystem::MarkChanged(GetSceneObject()); }

Color32 Graphic::DrawColor(const GraphicContext& context, const Color& tint) const {
    Color c = color_ * tint;
    c.a *= context.alpha;
    return Color32(c);
}

void Graphic::DrawQuad(const GraphicContext& context, const Rect& local, const Rect& uv, Color32 color,
                       const Texture* texture) const {
    const Matrix4x4& m = context.localToWorld;
    // The corners run bottom left, top left, top right, bottom right in the element's space.
    // Transforming all four, not just two opposite ones, keeps a rotated element's shape.
    const Vector2 corners[4] = {ToScreen(m, local.XMin(), local.YMin()), ToScreen(m, local.XMin(), local.YMax()),
                                ToScreen(m, local.XMax(), local.YMax()), ToScreen(m, local.XMax(), local.YMin())};
    context.list.AddQuad(corners, uv, color, texture, material_.Get());
}

} // namespace engine::ui
