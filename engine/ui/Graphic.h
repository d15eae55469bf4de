#pragma once
// Graphic: the base of everything a canvas draws (images, text labels, covers). It has a colour, may
// have a material of its own, and with `raycastTarget` on it is what the pointer hits. A canvas draws
// its graphics in hierarchy order, parents before children, each in its element's rectangle.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Material.h"

namespace engine::ui {

class RectTransform;

// What a graphic draws with: where its rectangle lies and how opaque the groups above make it.
struct GraphicContext {
    DrawList2D& list;
    const Matrix4x4& localToWorld;  // the element's own space to screen pixels
    Rect rect;                       // the element's rectangle in its own space
    float alpha;                     // product of the canvas groups above
    float pixelScale;                // screen pixels per unit of the element's space
};

class Graphic : public Component {
    ENGINE_OBJECT(Graphic, Component, "Engine.UI.Graphic")
public:
    static void Bind(TypeBuilder<Graphic>& type);

    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { Set(color_, color); }
    bool GetRaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }
    // A material of the graphic's own (e.g. a gradient), or none for the plain textured look.
    Material* GetMaterial() const { return material_.Get(); }
    void SetMaterial(Ref<Material> material) { Set(material_, material); }

    RectTransform* GetRectTransform() const;

    // Adds the graphic's triangles to the list.
    virtual void Draw(const GraphicContext& context) const = 0;
    // The size the graphic would like for layout, in its element's units; negative where it has none.
    virtual Vector2 PreferredSize() const { return {-1.0f, -1.0f}; }
    // True when the last Draw drew from an element of another canvas, whose changes this graphic's
    // canvas does not hear of: the canvas then draws it every frame.
    virtual bool DrawsFromElsewhere() const { return false; }

    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

protected:
    // Tells the canvas that the drawing changed (CanvasSystem::MarkChanged); every setter of what
    // Draw reads calls it.
    void Changed() const;
    // Sets a field and tells the canvas, when the value differs.
    template <class T>
    void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Changed();
    }

    // The colour as drawn: tinted by `tint` and faded by the groups above.
    Color32 DrawColor(const GraphicContext& context, const Color& tint = Color::white) const;
    // A rectangle of the element's space with its texture rect, placed on screen.
    void DrawQuad(const GraphicContext& context, const Rect& local, const Rect& uv, Color32 color,
                  const Texture* texture) const;

    Color color_ = Color::white;
    bool raycastTarget_ = true;
    Ref<Material> material_;
};

// A point of the element's space on screen.
inline Vector2 ToScreen(const Matrix4x4& localToWorld, float x, float y) {
    const Vector3 p = localToWorld.MultiplyPoint3x4({x, y, 0.0f});
    return {p.x, p.y};
}

} // namespace engine::ui
