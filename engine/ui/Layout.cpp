/*
 * Measures elements from the leaves up and writes the results into RectTransforms.
 * PreferredSizeOf, LayoutGroup::Preferred and ChildList call one another, so measuring a group
 * descends through nested groups wherever a group controls an axis. Arrange turns those sizes into
 * child positions, while Fit applies the preferred size to the fitter's own element. Both record
 * the settings they used, which is what SettingsChanged later compares against.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/ScratchVector.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// A working entry: Arrange may stretch the size here before it is written to the rectangle.
struct Child {
    RectTransform* rect;
    Vector2 size;
};

// With both anchors on one point the size delta is the size itself, so it can be written directly.
// Each RectTransform setter ends in a placing pass even for an equal value, hence the comparisons
// first.
void SetIfChanged(RectTransform& rt, const Vector2& anchor, const Vector2& size, const Vector2& position) {
    if (rt.GetAnchorMin() != anchor || rt.GetAnchorMax() != anchor) rt.SetAnchorsAndPivot(anchor, anchor, rt.GetPivot());
    if (rt.GetSizeDelta() != size) rt.SetSizeDelta(size);
    if (rt.GetAnchoredPosition() != position) rt.SetAnchoredPosition(position);
}

} // namespace

void RectOffset::Bind(RecordBuilder<RectOffset>& record) {
    record.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

Vector2 PreferredSizeOf(const SceneObject& object) {
    // An enabled group decides alone, and graphics on the same element are not asked. A disabled
    // one is passed over in favour of them.
    if (const LayoutGroup* group = object.GetComponent<LayoutGroup>(); group && group->IsEnabled()) return group->Preferred();
    const RectTransform* rt = RectTransform::Of(object);
    Vector2 size = rt ? rt->Size() : Vector2::zero;
    // -1 marks an axis for which no graphic has a wish, so that 0 still counts as one. On a 100 by
    // 40 element, a single graphic wanting (-1, 30) gives 100 by 30.
    Vector2 best{-1.0f, -1.0f};
    for (const auto& component : object.Components()) {
        const auto* graphic = ObjectCast<const Graphic>(component.get());
        if (!graphic || !graphic->IsEnabled()) continue;
        const Vector2 wanted = graphic->PreferredSize();
        best = Vector2::Max(best, wanted);
    }
    if (best.x >= 0.0f) size.x = best.x;
    if (best.y >= 0.0f) size.y = best.y;
    return size;
}

void LayoutGroup::Bind(TypeBuilder<LayoutGroup>& type) {
    type.Field("padding", &LayoutGroup::padding)
        .Field("spacing", &LayoutGroup::spacing)
        .Field("childAlignment", &LayoutGroup::childAlignment)
        .Field("childControlWidth", &LayoutGroup::childControlWidth)
        .Field("childControlHeight", &LayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
}

namespace {

// The children a group lays out, at their layout sizes. A group's preferred size asks its child
// groups for theirs while its own list fills, so each list is a scratch vector of its own.
class ChildList {
public:
    ChildList(const Transform& transform, bool controlWidth, bool controlHeight) : children_(Pool()) {
        for (int i = 0; i < transform.ChildCount(); ++i) {
            const SceneObject& object = transform.GetChild(i).GetSceneObject();
            RectTransform* rt = RectTransform::Of(object);
            if (!rt || !object.ActiveSelf()) continue;
            Vector2 size = rt->Size();
            // Measuring may descend a whole subtree, so it is skipped when neither axis is
            // controlled. An uncontrolled axis keeps the child's present size.
            if (controlWidth || controlHeight) {
                const Vector2 preferred = PreferredSizeOf(object);
                if (controlWidth) size.x = preferred.x;
                if (controlHeight) size.y = preferred.y;
            }
            children_->push_back({rt, size});
        }
    }

    // The reference is good only while this ChildList lives, so callers keep the list in a named
    // local.
    std::vector<Child>& operator*() { return *children_; }

private:
    static ScratchPool<Child>& Pool() {
        // One pool per thread, shared by the nested lists that are alive on it at the same time.
        thread_local ScratchPool<Child> pool;
        return pool;
    }

    ScratchVector<Child> children_;
};

} // namespace

Vector2 LayoutGroup::Preferred() const {
    ChildList list(GetTransform(), childControlWidth, childControlHeight);
    const std::vector<Child>& children = *list;
    const int along = Horizontal() ? 0 : 1, across = 1 - along;
    Vector2 total;
    for (const Child& child : children) {
        total[along] += child.size[along];
        total[across] = std::max(total[across], child.size[across]);
    }
    // The test keeps size() - 1 from wrapping round on an empty list; an empty group prefers its
    // padding alone. Children 50, 30 and 20 wide with spacing 10 and padding 5 on both sides give
    // 100 + 20 + 10 = 130.
    if (!children.empty()) total[along] += spacing * static_cast<float>(children.size() - 1);
    return total + Vector2{padding.left + padding.right, padding.top + padding.bottom};
}

// Switching a group on or off moves no rectangle by itself, so the canvas has to be told here.
void LayoutGroup::OnEnable() { CanvasSystem::MarkChanged(GetSceneObject()); }

void LayoutGroup::OnDisable() { CanvasSystem::MarkChanged(GetSceneObject()); }

void ContentSizeFitter::OnEnable() { CanvasSystem::MarkChanged(GetSceneObject()); }

void ContentSizeFitter::OnDisable() { CanvasSystem::MarkChanged(GetSceneObject()); }

void LayoutGroup::Arrange() {
    // Recorded before the early returns, so that a group with nothing to place does not keep
    // reporting changed settings.
    arranged_ = Current();
    RectTransform* self = RectTransform::Of(GetSceneObject());
    if (!self) return;
    ChildList list(GetTransform(), childControlWidth, childControlHeight);
    std::vector<Child>& children = *list;
    if (children.empty()) return;
    const Rect r = self->GetRect();
    const Rect inner = Rect::MinMaxRect(r.XMin() + padding.left, r.YMin() + padding.bottom, r.XMax() - padding.right,
                                        r.YMax() - padding.top);
    const int along = Horizontal() ? 0 : 1, across = 1 - along;
    const bool controlAlong = along == 0 ? childControlWidth : childControlHeight;
    const bool controlAcross = across == 0 ? childControlWidth : childControlHeight;
    const bool expandAlong = along == 0 ? childForceExpandWidth : childForceExpandHeight;
    const bool expandAcross = across == 0 ? childForceExpandWidth : childForceExpandHeight;

    float total = spacing * static_cast<float>(children.size() - 1);
    for (const Child& child : children) total += child.size[along];
    const float room = inner.Size()[along];
    // Expansion needs control of the same axis and only ever grows children, by equal amounts.
    // With room 300, sizes 50 and 70 and spacing 10, the total is 130, so each child gains 85 and
    // they become 135 and 155. Setting the total to the room then leaves no free space to align.
    if (expandAlong && controlAlong && total < room) {
        const float extra = (room - total) / static_cast<float>(children.size());
        for (Child& child : children) child.size[along] += extra;
        total = room;
    }
    // Across the run each child takes the full inner size, which can also shrink it.
    if (expandAcross && controlAcross)
        for (Child& child : children) child.size[across] = inner.Size()[across];

    // The arithmetic relies on the anchors being numbered row by row from the upper left: 5 gives
    // column 2 and row 1, right and middle.
    const int column = static_cast<int>(childAlignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(childAlignment) / 3;     // 0 upper, 1 middle, 2 lower
    // Fractions of the free space left before the run, along x and along y (from the bottom).
    const float fx = column * 0.5f;
    // Flipped because y grows upwards: the upper row gives 1, putting all the free space below.
    const float fy = 1.0f - row * 0.5f;
    const float alongShare = along == 0 ? fx : fy;
    const float acrossShare = across == 0 ? fx : fy;

    // Rows run left to right; columns run top to bottom.
    float cursor = along == 0 ? inner.XMin() + (room - total) * alongShare : inner.YMax() - (room - total) * (1.0f - alongShare);
    const Vector2 anchorPoint{r.XMin(), r.YMax()};  // the children hang from the group's top-left corner
    for (const Child& child : children) {
        Vector2 low;  // the child's lower-left corner in the group's space
        if (along == 0) {
            low.x = cursor;
            cursor += child.size.x + spacing;
        } else {
            // In a column the cursor is the child's top edge, so the height comes off before the
            // lower corner is taken and the spacing after.
            cursor -= child.size.y;
            low.y = cursor;
            cursor -= spacing;
        }
        // Negative for a child larger than the group, and shared out the same way: 120 in a room
        // of 100, centred, sticks out by 10 on both sides.
        const float free = inner.Size()[across] - child.size[across];
        low[across] = inner.Min()[across] + free * acrossShare;
        const Vector2 pivot = child.rect->GetPivot();
        // An anchored position runs from the anchor to the pivot. In a group spanning -100..100 by
        // -50..50 without padding, a centre-pivoted 40 by 20 child at the upper left has its low
        // corner at (-100, 30) and its pivot at (-80, 40), hence position (20, -10).
        const Vector2 position = low + Vector2::Scale(pivot, child.size) - anchorPoint;
        SetIfChanged(*child.rect, {0.0f, 1.0f}, child.size, position);
    }
}

void ContentSizeFitter::Bind(TypeBuilder<ContentSizeFitter>& type) {
    RegisterEnum<FitMode>({{"Unconstrained", FitMode::Unconstrained}, {"PreferredSize", FitMode::PreferredSize}});
    type.Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::Fit() {
    // Recorded before the early return for the same reason as in Arrange.
    fitted_[0] = horizontalFit;
    fitted_[1] = verticalFit;
    RectTransform* rt = RectTransform::Of(GetSceneObject());
    if (!rt || (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained)) return;
    // Without an enabled group or graphic this is the present size, so the element stays as it is.
    const Vector2 preferred = PreferredSizeOf(GetSceneObject());
    Vector2 size = rt->Size();
    if (horizontalFit == FitMode::PreferredSize) size.x = preferred.x;
    if (verticalFit == FitMode::PreferredSize) size.y = preferred.y;
    if (size != rt->Size()) rt->SetSize(size);
}

} // namespace engine::ui
