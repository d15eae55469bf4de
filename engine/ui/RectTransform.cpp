#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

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

RectTransform* RectTransform::Of(const SceneObject& object) { return ObjectCast<RectTransform>(&object.GetTransform()); }

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetParent();
    return parent ? Of(parent->GetSceneObject()) : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->Size() : Vector2::zero;
}

Rect RectTransform::GetRect() const {
    const Vector2 size = sizeDelta_ + Vector2::Scale(anchorMax_ - anchorMin_, ParentSize());
    return Rect(-Vector2::Scale(pivot_, size), size);
}

Vector2 RectTransform::PositionIn(const Rect& parent) const {
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return parent.Min() + Vector2::Scale(anchor, parent.Size()) + anchoredPosition_;
}

void RectTransform::Place() {
    if (const RectTransform* parent = ParentRect()) {
        const Vector2 at = PositionIn(parent->GetRect());
        const Vector3 local = GetLocalPosition();
        if (local.x != at.x || local.y != at.y) SetLocalPosition({at.x, at.y, local.z});
    }
    for (int i = 0; i < ChildCount(); ++i)
        if (auto* child = ObjectCast<RectTransform>(&GetChild(i))) child->Place();
}

void RectTransform::AdoptLocalPosition() {
    const RectTransform* parent = ParentRect();
    if (!parent) return;
    const Vector3 local = GetLocalPosition();
    anchoredPosition_ += Vector2(local.x, local.y) - PositionIn(parent->GetRect());
    Place();
}

void RectTransform::SetAnchorMin(const Vector2& anchor) {
    anchorMin_ = anchor;
    Place();
}

void RectTransform::SetAnchorMax(const Vector2& anchor) {
    anchorMax_ = anchor;
    Place();
}

void RectTransform::SetPivot(const Vector2& pivot) {
    pivot_ = pivot;
    Place();
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
    anchoredPosition_ = position;
    Place();
}

void RectTransform::SetSizeDelta(const Vector2& size) {
    sizeDelta_ = size;
    Place();
}

void RectTransform::SetAnchorsAndPivot(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    Place();
}

Vector2 RectTransform::GetOffsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::GetOffsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

void RectTransform::SetOffsetMin(const Vector2& offset) {
    // Moving the lower-left corner alone: the size shrinks by the move, the pivot follows its share.
    const Vector2 move = offset - GetOffsetMin();
    sizeDelta_ -= move;
    anchoredPosition_ += Vector2::Scale(move, Vector2::one - pivot_);
    Place();
}

void RectTransform::SetOffsetMax(const Vector2& offset) {
    const Vector2 move = offset - GetOffsetMax();
    sizeDelta_ += move;
    anchoredPosition_ += Vector2::Scale(move, pivot_);
    Place();
}

void RectTransform::SetSize(const Vector2& size) {
    sizeDelta_ = size - Vector2::Scale(anchorMax_ - anchorMin_, ParentSize());
    Place();
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const Rect r = GetRect();
    corners[0] = TransformPoint({r.XMin(), r.YMin(), 0.0f});
    corners[1] = TransformPoint({r.XMin(), r.YMax(), 0.0f});
    corners[2] = TransformPoint({r.XMax(), r.YMax(), 0.0f});
    corners[3] = TransformPoint({r.XMax(), r.YMin(), 0.0f});
}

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
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

} // namespace engine::ui
