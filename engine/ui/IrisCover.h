#pragma once
// IrisCover: a cover over its element's rectangle with a circular hole in it, centred on another
// rectangle (`hole`) and as wide as that rectangle is: tweening the hole rectangle's width opens and
// closes the iris between levels. A hole of width 0 covers everything; one wider than the cover's
// diagonal shows everything.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class IrisCover : public Graphic {
    ENGINE_OBJECT(IrisCover, Graphic, "Engine.UI.IrisCover")
public:
    static void Bind(TypeBuilder<IrisCover>& type);

    Ref<RectTransform> hole;

    void Draw(const GraphicContext& context) const override;
    // The hole's centre and radius in this element's space.
    bool HoleInOwnSpace(Vector2& centre, float& radius) const;
    // A hole under another canvas is drawn from without this canvas hearing of its changes.
    bool DrawsFromElsewhere() const override { return holeElsewhere_; }

private:
    // Kept from draw to draw, so drawing allocates nothing once they have grown.
    mutable std::vector<float> angles_;
    mutable std::vector<Vertex2D> vertices_;
    mutable std::vector<std::uint32_t> indices_;
    // What the triangles above were made from: an iris that stands still draws them again as they are.
    struct Shape {
        Rect rect;
        Vector2 centre;
        float radius = 0.0f;
        Matrix4x4 localToWorld;
        Color32 color;
        bool operator==(const Shape&) const = default;
    };
    mutable Shape shape_;
    mutable bool shaped_ = false;
    mutable bool holeElsewhere_ = false;
};

} // namespace engine::ui
