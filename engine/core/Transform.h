#pragma once
// Transform: position, rotation and scale of a scene object, local to its parent, and the hierarchy.
// Every scene object has exactly one, created with it. World placement is cached and recomputed
// lazily after a change to the transform or any of its ancestors.
//
// A transform that carries more (a UI rectangle) derives from Transform with ENGINE_OBJECT and a
// default constructor, registers its own fields, and is chosen when its object is made
// (SceneObject::CreateWith); files name it in "transform": {"type": ...}.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
    ENGINE_OBJECT(Transform, Component, "Engine.Transform")

public:
    // Local placement, relative to the parent (the world for a root).
    Vector3 GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    Quaternion GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 GetLocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    Vector3 GetLocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& angles) { SetLocalRotation(Quaternion::Euler(angles)); }
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // World placement.
    Vector3 GetPosition() const;
    void SetPosition(const Vector3& position);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& angles) { SetRotation(Quaternion::Euler(angles)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    // World scale, exact only without skew from rotated non-uniform parents.
    Vector3 GetLossyScale() const;

    // The object's axes in world space.
    Vector3 Forward() const { return GetRotation() * Vector3::forward; }
    Vector3 Right() const { return GetRotation() * Vector3::right; }
    Vector3 Up() const { return GetRotation() * Vector3::up; }

    const Matrix4x4& LocalToWorldMatrix() const;
    // Moves on whenever the world placement may have changed (this transform or an ancestor was
    // changed) since it was last worked out: while it holds, LocalToWorldMatrix() is as last read,
    // so a cache of something made from it need not read and compare it.
    std::uint32_t Version() const { return version_; }
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(const Vector3& point) const { return LocalToWorldMatrix().MultiplyPoint3x4(point); }
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Directions are rotated only; vectors are rotated and scaled.
    Vector3 TransformDirection(const Vector3& direction) const { return GetRotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const { return LocalToWorldMatrix().MultiplyVector(vector); }
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void Translate(const Vector3& offset, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerAngles, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    // Turn so that forward points at `target`, with the up hint `worldUp`.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up);

    // Local placement as files, clones, template overrides and animation tracks write it.
    static void Bind(TypeBuilder<Transform>& type);

    // Hierarchy -------------------------------------------------------------------------------
    Transform* GetParent() const { return parent_; }
    Transform& GetRoot();
    // Re-parent (none: make a root of the object's scene). With worldPositionStays the world placement
    // is kept, otherwise the local values are. Parenting under a descendant throws std::invalid_argument.
    // The object moves into the parent's scene; the subtree gets OnTransformParentChanged.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Children in order; an index out of range throws std::out_of_range.
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
    // The descendant at a path of child names separated by '/', or none.
    Transform* Find(std::string_view path) const;

protected:
    // Told when this transform's own local placement, its parent or its place among its siblings
    // changed (a re-parenting tells it twice: still in the old place, then in the new one), so a
    // transform of a derived kind can tell whoever keeps something made from it. Not told of
    // changes to its ancestors, nor of a value set again unchanged.
    virtual void Changed() {}

private:
    friend class SceneObject;
    friend class World;

    void Invalidate();
    void Refresh() const;

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable Matrix4x4 localToWorld_ = Matrix4x4::identity;
    mutable Quaternion worldRotation_ = Quaternion::identity;
    mutable bool dirty_ = true;
    std::uint32_t version_ = 1;
};

} // namespace engine

#include "engine/core/SceneObject.h"
