/*
 * Derives each element's rectangle from its anchors, pivot, size delta and anchored position
 * together with its parent's rectangle, and keeps the Transform's local position in step. A setter
 * stores its value, Changed marks the element and its ancestors, and Place carries new positions
 * down the tree. PlaceIn uses those marks and the parent rectangle it last saw to skip branches
 * that are up to date. AdoptLocalPosition works the other way, from a local position back to an
 * anchored one. Sizes are worked out on request by climbing the parents.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasSystem.h"

namespace engine::ui {

void RectTransform::Bind(TypeBuilder<RectTransform>& type) {
    type.Property("anchorMin", &RectTransform::GetAnchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::GetAnchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::GetPivot, &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::GetAnchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::GetSizeDelta, &RectTransform::SetSizeDelta)
        .AfterLoad(&RectTransform::Place);
}

SceneObject* CreateUiObject(std::string name, Transform* parent) {
    return SceneObject::CreateWith<RectTransform>(std::move(name), parent);
}

// Null when the object has a plain Transform.
RectTransform* RectTransform::Of(const SceneObject& object) { return ObjectCast<RectTransform>(&object.GetTransform()); }

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetParent();
    return parent ? Of(parent->GetSceneObject()) : nullptr;
}

// With no parent, or a plain Transform as parent, the size is zero, so anchors set apart add
// nothing and the size delta is the whole size.
Vector2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->Size() : Vector2::zero;
}

Rect RectTransform::GetRect() const { return RectIn(ParentSize()); }

Rect RectTransform::RectIn(const Vector2& parentSize) const {
    // Anchors apart add their share of the parent: anchors 0 and 1, a size delta of -20 and a
    // parent 300 wide give 280. The rectangle's origin is the pivot, so a pivot of 0.5 makes that
    // -140..140.
    const Vector2 size = sizeDelta_ + Vector2::Scale(anchorMax_ - anchorMin_, parentSize);
    return Rect(-Vector2::Scale(pivot_, size), size);
}

Vector2 RectTransform::PositionIn(const Rect& parent) const {
    // The reference point lies between the anchors at the pivot's fraction. In a parent spanning
    // -150..150, anchors 0 and 1 with pivot 0.5 give 0, to which the anchored position is added.
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return parent.Min() + Vector2::Scale(anchor, parent.Size()) + anchoredPosition_;
}

void RectTransform::Place() {
    const RectTransform* parent = ParentRect();
    // There is nothing to be anchored to, so the local position is left alone and only the
    // children are placed.
    if (!parent) {
        PlaceChildren(GetRect());
        return;
    }
    PlaceIn(parent->GetRect());
}

void RectTransform::PlaceIn(const Rect& parent) {
    // Changed marks every RectTransform above a change, so an unmarked element in the same parent
    // rectangle has nothing to update in its whole branch.
    if (placed_ && !changedBelow_ && parent == placedIn_) return;
    const Vector2 at = PositionIn(parent);
    const Vector3 local = GetLocalPosition();
    // Anchoring governs x and y only; the depth is carried over.
    if (local.x != at.x || local.y != at.y) SetLocalPosition({at.x, at.y, local.z});
    PlaceChildren(RectIn(parent.Size()));
    // Cleared last: moving this element and its children above marked them all again.
    placedIn_ = parent;
    placed_ = true;
    changedBelow_ = false;
}

void RectTransform::PlaceChildren(const Rect& own) {
    // Each child is placed in this rectangle, worked out once here rather than by every child
    // climbing to the root for it.
    for (int i = 0; i < ChildCount(); ++i)
        if (auto* child = ObjectCast<RectTransform>(&GetChild(i))) child->PlaceIn(own);
}

void RectTransform::AdoptLocalPosition() {
    if (const RectTransform* parent = ParentRect()) AdoptLocalPositionIn(parent->GetRect());
}

void RectTransform::AdoptLocalPositionIn(const Rect& parentRect) {
    const Vector3 local = GetLocalPosition();
    // The gap between where the element is and where its anchors put it goes into the anchored
    // position. If they say 40, the element is at 55 and the anchored position is 10, it becomes
    // 25, and PlaceIn then arrives at 55 too, up to rounding.
    const Vector2 anchored = anchoredPosition_ + (Vector2(local.x, local.y) - PositionIn(parentRect));
    if (anchored != anchoredPosition_) {
        anchoredPosition_ = anchored;
        Changed();
    }
    PlaceIn(parentRect);
}

// Changed has to come before Place: without its mark PlaceIn would return at once, the parent's
// rectangle being the same. Place runs for an equal value too, which catches up with a parent that
// has changed since.
void RectTransform::Set(Vector2& field, const Vector2& value) {
    if (field != value) {
        field = value;
        Changed();
    }
    Place();
}

void RectTransform::SetAnchorMin(const Vector2& anchor) { Set(anchorMin_, anchor); }

void RectTransform::SetAnchorMax(const Vector2& anchor) { Set(anchorMax_, anchor); }

void RectTransform::SetPivot(const Vector2& pivot) { Set(pivot_, pivot); }

void RectTransform::SetAnchoredPosition(const Vector2& position) { Set(anchoredPosition_, position); }

void RectTransform::SetSizeDelta(const Vector2& size) { Set(sizeDelta_, size); }

// Stores all three before a single mark and a single placing pass, so children are not placed for
// a half-applied combination.
void RectTransform::SetAnchorsAndPivot(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot) {
    if (anchorMin != anchorMin_ || anchorMax != anchorMax_ || pivot != pivot_) {
        anchorMin_ = anchorMin;
        anchorMax_ = anchorMax;
        pivot_ = pivot;
        Changed();
    }
    Place();
}

// The lower-left corner measured from the lower-left anchor. The parent's size cancels out, so no
// climb is needed.
Vector2 RectTransform::GetOffsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::GetOffsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

void RectTransform::SetOffsetMin(const Vector2& offset) {
    // Moving the lower-left corner alone: the size shrinks by the move, the pivot follows its share.
    const Vector2 move = offset - GetOffsetMin();
    // With size delta 100, position 0 and pivot 0.5 the offset is -50. Setting -30 is a move of
    // 20, giving size delta 80 and position 10; the upper offset stays at 50.
    SetSizeAndPosition(sizeDelta_ - move, anchoredPosition_ + Vector2::Scale(move, Vector2::one - pivot_));
}

void RectTransform::SetOffsetMax(const Vector2& offset) {
    const Vector2 move = offset - GetOffsetMax();
    // The lower-left corner stays put here, so the pivot takes its own fraction of the move rather
    // than the remainder.
    SetSizeAndPosition(sizeDelta_ + move, anchoredPosition_ + Vector2::Scale(move, pivot_));
}

void RectTransform::SetSizeAndPosition(const Vector2& sizeDelta, const Vector2& anchoredPosition) {
    if (sizeDelta != sizeDelta_ || anchoredPosition != anchoredPosition_) {
        sizeDelta_ = sizeDelta;
        anchoredPosition_ = anchoredPosition;
        Changed();
    }
    Place();
}

// The inverse of RectIn for the parent's present size: 280 in a 300 wide parent with anchors 0 and
// 1 stores -20. With anchors apart, a later resize of the parent changes the size again.
void RectTransform::SetSize(const Vector2& size) {
    Set(sizeDelta_, size - Vector2::Scale(anchorMax_ - anchorMin_, ParentSize()));
}

void RectTransform::Changed() {
    // Starts at this element and climbs to the root, passing over plain Transforms, so that a
    // placing pass from higher up is not cut short on the way here.
    for (Transform* at = this; at; at = at->GetParent())
        if (auto* rect = ObjectCast<RectTransform>(at)) rect->changedBelow_ = true;
    CanvasSystem::MarkChanged(GetSceneObject());
}

void RectTransform::OnEnable() { Changed(); }

void RectTransform::OnDisable() { Changed(); }

// Lower left, upper left, upper right, lower right. IrisCover picks corners by index, so the order
// must stay.
void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const Rect r = GetRect();
    corners[0] = TransformPoint({r.XMin(), r.YMin(), 0.0f});
    corners[1] = TransformPoint({r.XMin(), r.YMax(), 0.0f});
    corners[2] = TransformPoint({r.XMax(), r.YMax(), 0.0f});
    corners[3] = TransformPoint({r.XMax(), r.YMin(), 0.0f});
}

// The upright bounds of the four corners, larger than the element when it is turned: a square of
// side 100 at 45 degrees gives about 141 each way.
Rect RectTransform::WorldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

bool RectTransform::ContainsWorldPoint(const Vector2& point) const {
    // The point seen along the element's axes at its own depth.
    const Vector3 local = InverseTransformPoint({point.x, point.y, GetPosition().z});
    const Rect r = GetRect();
    // Edges count as inside, so a point on the border shared by two neighbours is in both.
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

} // namespace engine::ui
