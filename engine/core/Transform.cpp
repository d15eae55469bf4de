/*
 * Keeps a transform's local placement and its links in the hierarchy, and derives the world
 * placement from them on demand. A write stores the local value, marks the subtree dirty through
 * Invalidate and then calls Changed; a world read goes through Refresh, which brings the ancestors
 * up to date before the transform itself. World setters convert to the parent's space and hand
 * over to the local setters. Re-parenting reads the world placement before it relinks, and sends
 * its notifications last, once the hierarchy is consistent again.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/World.h"

namespace engine {

// Going through the setters means a loaded, cloned or animated value also dirties the cached
// matrix; writing the members directly would leave it stale.
void Transform::Bind(TypeBuilder<Transform>& type) {
    type.Property("position", &Transform::GetLocalPosition, &Transform::SetLocalPosition)
        .Property("rotation", &Transform::GetLocalRotation, &Transform::SetLocalRotation)
        .Property("scale", &Transform::GetLocalScale, &Transform::SetLocalScale)
        .ReadOnly("worldPosition", &Transform::GetPosition);
}

void Transform::Invalidate() {
    if (dirty_) return;  // a dirty transform's descendants are dirty already
    dirty_ = true;
    // Counts steps from clean to dirty, not writes: at version 4 and clean, three writes with no
    // world read between them give 5.
    ++version_;
    for (Transform* child : children_) child->Invalidate();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // Reading the parent refreshes it first, so the recursion climbs until it meets a clean
        // ancestor or the root. A clean transform therefore has clean ancestors, which the early
        // return in Invalidate depends on.
        localToWorld_ = parent_->LocalToWorldMatrix() * local;
        // Rotation is multiplied up apart from the matrix, where scale is mixed in, and normalised
        // so that rounding does not build up along a deep chain.
        worldRotation_ = (parent_->GetRotation() * localRotation_).Normalized();
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

namespace {

// Exactly the same value (Quaternion's == allows for rounding).
bool Same(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

} // namespace

void Transform::SetLocalPosition(const Vector3& position) {
    const bool moved = position != localPosition_;
    localPosition_ = position;
    Invalidate();
    // Comes after the store and Invalidate, so an override that reads the placement gets the new
    // one.
    if (moved) Changed();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    const Quaternion normalized = rotation.Normalized();
    // Compared after normalising, as the stored value is: setting (0, 0, 0, 2) over the identity
    // (0, 0, 0, 1) is no change. The negated quaternion, though the same rotation, does count as
    // one.
    const bool turned = !Same(normalized, localRotation_);
    localRotation_ = normalized;
    Invalidate();
    if (turned) Changed();
}

void Transform::SetLocalScale(const Vector3& scale) {
    const bool scaled = scale != localScale_;
    localScale_ = scale;
    Invalidate();
    if (scaled) Changed();
}

// Stores both values before one Changed, where two separate setter calls could report twice and
// show the first report a half-finished placement.
void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    const Quaternion normalized = rotation.Normalized();
    const bool changed = position != localPosition_ || !Same(normalized, localRotation_);
    localPosition_ = position;
    localRotation_ = normalized;
    Invalidate();
    if (changed) Changed();
}

// The reference is to the cache itself, so a later read after a change overwrites what it shows;
// copy the matrix to keep an old placement.
const Matrix4x4& Transform::LocalToWorldMatrix() const {
    Refresh();
    return localToWorld_;
}

Vector3 Transform::GetPosition() const { return LocalToWorldMatrix().GetPosition(); }

void Transform::SetPosition(const Vector3& position) {
    // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) is stored as local
    // (2, 0, 0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::GetRotation() const {
    Refresh();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left; the order
    // matters, as quaternions do not commute.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->GetRotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    if (parent_)
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(position),
                                    Quaternion::Inverse(parent_->GetRotation()) * rotation);
    else
        SetLocalPositionAndRotation(position, rotation);
}

// Not cached: each call climbs to the root, multiplying axis by axis, so scale 3 under scale 2
// gives 6.
Vector3 Transform::GetLossyScale() const {
    if (!parent_) return localScale_;
    const Vector3 parentScale = parent_->GetLossyScale();
    return Vector3::Scale(parentScale, localScale_);
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return LocalToWorldMatrix().Inverse().MultiplyPoint3x4(point);
}

// Uses the rotation alone, so the length is kept whatever the scale, and no matrix has to be
// inverted.
Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(GetRotation()) * direction;
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    return LocalToWorldMatrix().Inverse().MultiplyVector(vector);
}

void Transform::Translate(const Vector3& offset, Space relativeTo) {
    // A Self offset is turned but not scaled, so its length is in world units even under a scaled
    // parent.
    SetPosition(GetPosition() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& eulerAngles, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * turn);
    else
        SetRotation(turn * GetRotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // Turns the offset from the pivot as well as the object: a half turn about the y axis through
    // (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0).
    SetPositionAndRotation(point + turn * (GetPosition() - point), turn * GetRotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 forward = target - GetPosition();
    // Closer than about 0.00001 units there is no usable direction, so the rotation stays as it
    // is.
    if (forward.SqrMagnitude() < 1e-10f) return;
    SetRotation(Quaternion::LookRotation(forward, worldUp));
}

Transform& Transform::GetRoot() {
    Transform* at = this;
    while (at->parent_) at = at->parent_;
    return *at;
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse parenting a transform to itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* at = this; at; at = at->parent_)
        if (at == &ancestor) return true;
    return false;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        throw std::out_of_range("Child index " + std::to_string(index) + " out of range for " + GetName());
    return *children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        const auto& siblings = parent_->children_;
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
    }
    const auto& roots = GetSceneObject().GetScene().RootObjects();
    return static_cast<int>(std::find(roots.begin(), roots.end(), &GetSceneObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        Scene& scene = GetSceneObject().GetScene();
        scene.RemoveRoot(GetSceneObject());
        scene.AddRoot(GetSceneObject(), index);
        Changed();
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the erase, so the index counts places among the other siblings: in A, B, C,
    // moving A to 2 gives B, C, A, and a larger index also means the end.
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
    Changed();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// Takes one name per pass: "body/arm" looks for "body" here, then "arm" under it. The first child
// with a matching name is followed with no going back, so a later sibling of that name is not
// searched. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : at->children_)
            if (child->GetName() == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

namespace {

// Handlers may destroy objects or change the lists being walked, so both loops run over snapshots
// of Refs and check each before use. The inner scope hands its vector back to the pool before the
// recursion, which can then reuse it.
void NotifyParentChanged(Transform& transform) {
    const Ref<Transform> alive(&transform);
    World& world = transform.GetSceneObject().GetScene().GetWorld();
    {
        ScratchVector<Ref<Component>> components(world.ComponentLists());
        for (const auto& component : transform.GetSceneObject().Components()) components->emplace_back(component.get());
        for (const Ref<Component>& ref : *components)
            if (Component* component = ref.Get(); component && component->IsActiveAndEnabled())
                Guarded("OnTransformParentChanged", component, [component] { component->OnTransformParentChanged(); });
    }
    // A handler may have destroyed this transform, and its children could then no longer be read.
    if (!alive) return;
    // Transforms are components: the children go in a list of the same kind.
    ScratchVector<Ref<Component>> children(world.ComponentLists());
    for (int i = 0; i < transform.ChildCount(); ++i) children->emplace_back(&transform.GetChild(i));
    for (const Ref<Component>& child : *children)
        if (Component* next = child.Get()) NotifyParentChanged(static_cast<Transform&>(*next));
}

} // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Checked before anything is altered, so a throw leaves the hierarchy as it was.
    if (parent && parent->IsChildOf(*this))
        throw std::invalid_argument("Cannot parent " + GetName() + " under its own descendant " + parent->GetName());
    SceneObject& object = GetSceneObject();
    // Must be read while the old parent is still linked, since the world values are worked out
    // through it.
    const Vector3 position = GetPosition();
    const Quaternion rotation = GetRotation();
    const Vector3 scale = GetLossyScale();
    Changed();  // told in the old place, then again in the new one

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        object.GetScene().RemoveRoot(object);
    }
    parent_ = parent;
    if (parent) {
        Scene& target = parent->GetSceneObject().GetScene();
        if (&target != &object.GetScene()) object.GetScene().GetWorld().MoveToScene(object, target);
        parent->children_.push_back(this);
    } else {
        object.GetScene().AddRoot(object);
    }
    // The world reads above left the cache clean for the old parent; without this the subtree
    // would keep its old world placement.
    Invalidate();
    if (worldPositionStays) {
        if (parent) {
            const Vector3 parentScale = parent->GetLossyScale();
            // Written straight to the members rather than through the setters, so that Changed is
            // called once, when all three are in place.
            localPosition_ = parent->InverseTransformPoint(position);
            localRotation_ = (Quaternion::Inverse(parent->GetRotation()) * rotation).Normalized();
            // Undoes the parent's scale axis by axis: world 6 under parent 2 gives 3. A parent
            // axis of 0 gives 0 instead of a division by zero.
            localScale_ = Vector3(parentScale.x != 0 ? scale.x / parentScale.x : 0.0f,
                                  parentScale.y != 0 ? scale.y / parentScale.y : 0.0f,
                                  parentScale.z != 0 ? scale.z / parentScale.z : 0.0f);
        } else {
            localPosition_ = position;
            localRotation_ = rotation;
            localScale_ = scale;
        }
        Invalidate();
    }
    Changed();
    // Taken before RefreshActivation so that the next step can tell whether the object survived
    // it; this transform must not be touched if it did not.
    const Ref<SceneObject> alive(&object);
    object.RefreshActivation();
    if (alive && !object.held_) NotifyParentChanged(*this);
}

} // namespace engine
