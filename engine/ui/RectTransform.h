#pragma once
// RectTransform: the placement of a UI element as a rectangle inside its parent's rectangle.
//
// The anchors are two points in the parent's rectangle, as fractions of it (0,0 lower-left, 1,1
// upper-right). Where they coincide the element keeps its size (`sizeDelta`) and sits at
// `anchoredPosition` from that point; where they differ its edges stretch with the parent, `sizeDelta`
// being how much larger than the anchors' span it is. The pivot (a fraction of the element's own
// rectangle) is the point `anchoredPosition` places, and the point it turns and scales about.
// `offsetMin` and `offsetMax` are the same placement seen as the lower-left corner's offset from the
// lower-left anchor and the upper-right corner's from the upper-right anchor.
//
// It is the element's transform, of its own kind (a UI object is made with one, CreateUiObject), and
// its local x and y are kept at the pivot's place in the parent's rectangle, so world corners come
// from the ordinary transform hierarchy. On an overlay canvas that world space is screen pixels.

#include <string>

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine::ui {

class RectTransform : public Transform {
    ENGINE_OBJECT(RectTransform, Transform, "Engine.UI.RectTransform")
public:
    static void Bind(TypeBuilder<RectTransform>& type);

    // The object's transform as a rectangle, or none when it is not a UI element.
    static RectTransform* Of(const SceneObject& object);

    Vector2 GetAnchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& anchor);
    Vector2 GetAnchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& anchor);
    Vector2 GetPivot() const { return pivot_; }
    void SetPivot(const Vector2& pivot);
    Vector2 GetAnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const Vector2& position);
    Vector2 GetSizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& size);
    Vector2 GetOffsetMin() const;
    void SetOffsetMin(const Vector2& offset);
    Vector2 GetOffsetMax() const;
    void SetOffsetMax(const Vector2& offset);
    // Sets anchors and pivot together, placing the element once.
    void SetAnchorsAndPivot(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot);

    // The rectangle in the element's own space, the pivot at the origin.
    Rect GetRect() const;
    // The same in a parent rectangle of `parentSize`, for walks that know it already.
    Rect RectIn(const Vector2& parentSize) const;
    Vector2 Size() const { return GetRect().Size(); }
    // Sets the size along the axes by changing sizeDelta only (the anchors stay).
    void SetSize(const Vector2& size);
    // World corners: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // The smallest world-axis rectangle around the corners: screen pixels on an overlay canvas.
    Rect WorldRect() const;
    // Whether a world point (screen pixels on an overlay canvas) lies inside the rectangle, seen
    // along the element's own axes.
    bool ContainsWorldPoint(const Vector2& point) const;

    // The parent's rectangle transform, or none at a root of the UI (a canvas).
    RectTransform* ParentRect() const;
    // Puts the transform's local x and y where the rectangle places the pivot, and does the same for
    // every UI element below; called after any change, and by the canvas each frame.
    void Place();
    // The other way round: keeps the pivot where the transform's local x and y are now, by moving
    // anchoredPosition. A world move (SetPosition) or a re-parenting that kept the world placement
    // lasts only until the next Place without it.
    void AdoptLocalPosition();
    // The same where the parent's rectangle is known: worked out once by a caller placing many children.
    void AdoptLocalPositionIn(const Rect& parentRect);

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Tells the canvas above that its picture changed (CanvasSystem::MarkChanged).
    void Changed() override;

private:
    // Local x and y of the pivot in a parent rectangle.
    Vector2 PositionIn(const Rect& parent) const;
    Vector2 ParentSize() const;
    // Place, in a parent rectangle known already; then the children, in this element's rectangle.
    void PlaceIn(const Rect& parent);
    void PlaceChildren(const Rect& own);
    // A field set, telling the canvas when it changed, then the element placed.
    void Set(Vector2& field, const Vector2& value);
    void SetSizeAndPosition(const Vector2& sizeDelta, const Vector2& anchoredPosition);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    // Placing leaves alone what it placed last time in the same parent rectangle, unless this element
    // or one below it changed since (Changed marks the element and every one above it).
    Rect placedIn_;
    bool placed_ = false;
    bool changedBelow_ = true;
};

// A new UI element named `name`: under `parent` (local placement at the origin) or a root of the
// active scene when none is given.
SceneObject* CreateUiObject(std::string name, Transform* parent = nullptr);

} // namespace engine::ui
