#pragma once
// Colliders: the shapes the physics world sees. A collider moves with the nearest active body on its
// own object or its parents, and its shape becomes part of that body; a collider without a body is
// static, and goes where its transform is whenever code moves it.
//
// A trigger blocks nothing. When a collider starts or stops overlapping it, the components of both
// objects hear OnTriggerEnter / OnTriggerExit with the other collider, once per change, provided at
// least one of the two moves with a body (a character controller counts as one). Turning a collider
// off, deactivating or destroying its object ends its contacts without a notification.
//
// Sizes are in the object's local units and follow its world scale; `center` is a local offset. Set
// them through the setters (or by name through the registry, which runs the same setters), so the
// world rebuilds the shape before the next step or query.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
    ENGINE_OBJECT(Collider, Component, "Engine.Collider")

public:
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const Vector3& GetCenter() const { return center_; }
    void SetCenter(const Vector3& center);

    // The body this collider moves with, or none for a static collider.
    Rigidbody* GetAttachedRigidbody() const;
    // Colliders are numbered in the order they were created; queries list them in that order.
    std::uint64_t CreationIndex() const { return serial_; }

    static void Bind(TypeBuilder<Collider>& type) {
        type.Property("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger)
            .Property("center", &Collider::GetCenter, &Collider::SetCenter);
    }

protected:
    Collider();
    // Tells the world that the shape's kind or size changed.
    void ShapeChanged();
    // The world the collider is registered with, or none while it is off.
    PhysicsWorld* RegisteredWorld() const { return world_; }

private:
    friend class PhysicsWorld;

    void OnEnable() final;
    void OnDisable() final;
    void OnTransformParentChanged() final;

    bool isTrigger_ = false;
    Vector3 center_;
    std::uint64_t serial_ = 0;
    PhysicsWorld* world_ = nullptr;  // the world it is registered with while active and enabled
};

// A box of `size` (default 1 x 1 x 1) around the centre, along the object's axes.
class BoxCollider final : public Collider {
    ENGINE_OBJECT(BoxCollider, Collider, "Engine.BoxCollider")

public:
    const Vector3& GetSize() const { return size_; }
    // Negative extents count as their magnitude.
    void SetSize(const Vector3& size);

    static void Bind(TypeBuilder<BoxCollider>& type) {
        type.Property("size", &BoxCollider::GetSize, &BoxCollider::SetSize);
    }

private:
    Vector3 size_ = Vector3::one;
};

// A ball of `radius` (default 0.5) around the centre; the largest axis of the world scale scales it.
class SphereCollider final : public Collider {
    ENGINE_OBJECT(SphereCollider, Collider, "Engine.SphereCollider")

public:
    float GetRadius() const { return radius_; }
    // A negative or non-finite radius throws std::invalid_argument.
    void SetRadius(float radius);

    static void Bind(TypeBuilder<SphereCollider>& type) {
        type.Property("radius", &SphereCollider::GetRadius, &SphereCollider::SetRadius);
    }

private:
    float radius_ = 0.5f;
};

// A capsule of `radius` (default 0.5) and total `height` end to end (default 2, at least the
// diameter) along the local axis `direction`: 0 x, 1 y (default), 2 z.
class CapsuleCollider final : public Collider {
    ENGINE_OBJECT(CapsuleCollider, Collider, "Engine.CapsuleCollider")

public:
    float GetRadius() const { return radius_; }
    float GetHeight() const { return height_; }
    int GetDirection() const { return direction_; }
    // Negative or non-finite sizes and a direction outside 0..2 throw std::invalid_argument.
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int direction);

    static void Bind(TypeBuilder<CapsuleCollider>& type) {
        type.Property("radius", &CapsuleCollider::GetRadius, &CapsuleCollider::SetRadius)
            .Property("height", &CapsuleCollider::GetHeight, &CapsuleCollider::SetHeight)
            .Property("direction", &CapsuleCollider::GetDirection, &CapsuleCollider::SetDirection);
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// The triangles of a run-time mesh (every sub-mesh), or with `convex` set the hull of its vertices.
// Added to an object whose MeshFilter shows a mesh, it takes that mesh unless it has one already.
// The shape is rebuilt when the mesh is replaced or edited. Without a mesh, or with a mesh that has
// no triangles, the collider takes no part. A non-convex mesh moving with a dynamic body collides
// only with convex shapes; keep such meshes static or kinematic.
class MeshCollider final : public Collider {
    ENGINE_OBJECT(MeshCollider, Collider, "Engine.MeshCollider")

public:
    Mesh* GetMesh() const { return mesh_.Get(); }
    void SetMesh(Mesh* mesh);
    bool IsConvex() const { return convex_; }
    void SetConvex(bool convex);

    static void Bind(TypeBuilder<MeshCollider>& type) {
        type.Field("mesh", &MeshCollider::mesh_).Property("convex", &MeshCollider::IsConvex, &MeshCollider::SetConvex);
    }

private:
    void Awake() override;

    Ref<Mesh> mesh_;
    bool convex_ = false;
};

} // namespace engine
