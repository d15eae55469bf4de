/*
 * Turns colliders into Bullet shapes and assembles the shapes of a rigid body into one. MakeShape
 * picks the shape for the collider's kind and bakes the scale into its dimensions or vertices.
 * BuildShape swaps a collider's old shape for the new one, taking what uses the old one out of the
 * world before it is freed. BuildBodyShape then joins the body's solid parts, so it has to run
 * after their shapes exist. Bullet keeps raw pointers to shapes and mesh buffers, so the records
 * own both and the order of release matters.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <cstring>

#include "engine/physics/CharacterController.h"
#include "engine/render/Mesh.h"

namespace engine {

using namespace physics_detail;

namespace {

// A body that moves more than a quarter of its thickness in a step is swept along its path, so
// small fast items do not pass through thin ground.
void EnableSweeps(btRigidBody& body) {
    btVector3 min, max;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), min, max);
    const btVector3 size = max - min;
    // The smallest side counts as the thickness: a 1 by 1 by 0.2 body gets a motion threshold of
    // 0.05 and a swept sphere of radius 0.08. A thickness of 0 gives a threshold of 0, which
    // switches sweeping off in Bullet.
    const btScalar thickness = std::max<btScalar>(0, std::min({size.x(), size.y(), size.z()}));
    body.setCcdMotionThreshold(thickness * 0.25f);
    body.setCcdSweptSphereRadius(thickness * 0.4f);
}

// Solid boxes and hulls carry their faces and edges, so that resting on one another gives every
// corner of the touching faces at once. A trigger only needs to know whether it overlaps, which the
// general convex test tells without them, and without the buffers the face clipping allocates for
// every query.
bool Polyhedral(const ColliderRec& rec) { return rec.role != Role::Trigger; }

} // namespace

btVector3 physics_detail::InertiaOf(const btCollisionShape& shape, btScalar mass) {
    btVector3 inertia(0, 0, 0);
    if (!shape.isConcave()) {
        shape.calculateLocalInertia(mass, inertia);
        return inertia;
    }
    // Moving triangle meshes have no inertia of their own: take their bounding box's.
    btVector3 min, max;
    shape.getAabb(btTransform::getIdentity(), min, max);
    const btVector3 size = max - min;
    const btScalar x2 = size.x() * size.x(), y2 = size.y() * size.y(), z2 = size.z() * size.z();
    // This is the solid box formula: mass 12 and size (2, 1, 1) give (2, 5, 5), so turning about
    // the long axis is easiest.
    return btVector3(y2 + z2, x2 + z2, x2 + y2) * (mass / 12);
}

// Returns null when the collider has no usable geometry, and callers must cope with that. For mesh
// colliders it also updates the mesh fields and triangles of the record.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(ColliderRec& rec, const Vector3& scale) {
    const Collider& collider = *rec.collider;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const Vector3 half = Vector3::Scale(Abs(box->GetSize()), scale) * 0.5f;
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        const float smallest = std::min({half.x, half.y, half.z});
        // A box's margin lies inside its half extents, so a thin box needs a smaller one to keep a
        // core: a smallest half extent of 0.05 allows at most 0.025. This must precede
        // BoxFeatures, which uses the margin in its key.
        if (shape->getMargin() > smallest * 0.5f) shape->setMargin(smallest * 0.5f);
        if (Polyhedral(rec)) BoxFeatures(*shape, half);
        return shape;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        const float radius = std::fabs(sphere->GetRadius()) * std::max({scale.x, scale.y, scale.z});
        return std::make_unique<btSphereShape>(radius);
    }
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const int axis = std::clamp(capsule->GetDirection(), 0, 2);
        // The modulo steps to the two axes across the capsule: for axis 1 these are 2 and 0.
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float radius = std::fabs(capsule->GetRadius()) * across;
        // The collider's height includes the round ends, but Bullet wants the distance between
        // their centres: height 2 with radius 0.5 gives 1. A height below the diameter gives 0,
        // which is a sphere.
        const float length = std::max(0.0f, std::fabs(capsule->GetHeight()) * scale[axis] - 2 * radius);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, length);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, length);
        return std::make_unique<btCapsuleShape>(radius, length);
    }
    if (const auto* character = dynamic_cast<const CharacterController*>(&collider)) {
        const float radius = std::fabs(character->GetRadius()) * std::max(scale.x, scale.z);
        const float length = std::max(0.0f, std::fabs(character->GetHeight()) * scale.y - 2 * radius);
        // The capsule runs along Y, and ColliderPose gives characters no rotation, so it stays
        // upright.
        return std::make_unique<btCapsuleShape>(radius, length);
    }
    const auto* meshCollider = dynamic_cast<const MeshCollider*>(&collider);
    if (!meshCollider) return nullptr;
    const Mesh* mesh = meshCollider->GetMesh();
    // Recorded before the early returns, so that CheckMesh does not keep asking for a rebuild of a
    // mesh that gave no shape.
    rec.meshId = mesh ? mesh->Id() : ObjectId{};
    rec.meshVersion = mesh ? mesh->Version() : 0;
    if (!mesh || mesh->VertexCount() == 0) return nullptr;
    const auto& vertices = mesh->GetVertices();
    if (meshCollider->IsConvex()) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounding box update, which is then done once after the last
        // point.
        for (const Vector3& vertex : vertices) hull->addPoint(ToBt(Vector3::Scale(vertex, scale)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        if (Polyhedral(rec)) hull->initializePolyhedralFeatures();
        return hull;
    }
    // Bullet's mesh array points into these vectors without copying them, so they are filled
    // completely first and then kept alive in the record.
    auto data = std::make_unique<MeshData>();
    for (int sub = 0; sub < mesh->SubMeshCount(); ++sub)
        for (std::uint32_t index : mesh->GetTriangles(sub)) data->indices.push_back(static_cast<int>(index));
    if (data->indices.empty()) return nullptr;
    data->vertices.reserve(vertices.size() * 3);
    for (const Vector3& vertex : vertices) {
        const Vector3 scaled = Vector3::Scale(vertex, scale);
        data->vertices.insert(data->vertices.end(), {scaled.x, scaled.y, scaled.z});
    }
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(data->indices.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), data->vertices.data(), static_cast<int>(3 * sizeof(float)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true, true);
    data->edges = std::make_unique<btTriangleInfoMap>();
    // Marks how neighbouring triangles meet, so that contacts on inner edges can be corrected. The
    // shape keeps a pointer to the map, which is why MeshData holds it.
    btGenerateInternalEdgeInfo(shape.get(), data->edges.get());
    rec.triangles = std::move(data);
    return shape;
}

void PhysicsWorld::Impl::BoxFeatures(btBoxShape& shape, const Vector3& half) {
    // The hull the library computes for a box (a millisecond's work) depends only on its size and
    // margin: boxes of one size share it, copied, and the kept ones are dropped when they grow many.
    constexpr std::size_t kKeptBoxes = 64;
    const float values[4] = {half.x, half.y, half.z, shape.getMargin()};
    BoxKey key;
    // The key is the raw bytes of the floats, so sizes must match bit for bit to share a hull.
    std::memcpy(key.data(), values, sizeof values);
    auto kept = boxFeatures.find(key);
    if (kept == boxFeatures.end()) {
        shape.initializePolyhedralFeatures();
        // The whole map is emptied at 64 entries. Shapes already built hold their own copies and
        // are not affected.
        if (boxFeatures.size() >= kKeptBoxes) boxFeatures.clear();
        boxFeatures.emplace(key, *shape.getConvexPolyhedron());
        return;
    }
    shape.setPolyhedralFeatures(kept->second);
}

Vector3 PhysicsWorld::Impl::ScaleFor(const ColliderRec& rec) {
    const Vector3 lossy = rec.collider->GetTransform().GetLossyScale();
    // Meshes keep the sign so that a mirrored object gets mirrored vertices. For other shapes a
    // scale of (-2, 1, 1) counts as (2, 1, 1), so mirroring them causes no rebuild.
    return rec.mesh ? lossy : Abs(lossy);
}

void PhysicsWorld::Impl::BuildShape(ColliderRec& rec) {
    // The collider's own object and its body must let go of the old shape before it is replaced.
    RemoveObject(rec);
    if (rec.role == Role::Solid && rec.body) ClearBodyShape(*rec.body);
    // The old triangles must outlive the old shape that points into them.
    std::unique_ptr<MeshData> oldTriangles = std::move(rec.triangles);
    // Locals are destroyed in reverse order, so the shape declared here is freed before its
    // triangles, and both last until the object has its new shape.
    std::unique_ptr<btCollisionShape> oldShape = std::move(rec.shape);
    rec.scale = ScaleFor(rec);
    rec.shape = MakeShape(rec, rec.scale);
    if (rec.shape) rec.shape->setUserPointer(&rec);
    rec.shapeDirty = false;
    if (rec.object) {
        rec.object->setCollisionShape(rec.shape.get());
        // Without a shape the object stays out of the world.
        if (rec.shape) {
            Place(rec);
            AddObject(rec);
        }
    }
}

btTransform PhysicsWorld::Impl::ColliderPose(const ColliderRec& rec) {
    const Transform& transform = rec.collider->GetTransform();
    // The centre goes through the full transform, so the offset follows the object's scale and
    // rotation.
    const Vector3 center = transform.TransformPoint(rec.collider->GetCenter());
    return Pose(center, rec.character ? Quaternion::identity : transform.GetRotation());
}

btTransform PhysicsWorld::Impl::BodyPose(const BodyRec& rec) {
    const Transform& transform = rec.rigidbody->GetTransform();
    return Pose(transform.GetPosition(), transform.GetRotation());
}

void PhysicsWorld::Impl::BuildBodyShape(BodyRec& rec) {
    if (rec.inWorld) RemoveBody(rec);
    rec.compound.reset();
    std::vector<ColliderRec*> parts;
    for (ColliderRec* solid : rec.solids)
        if (solid->shape) parts.push_back(solid);
    // A body whose parts have no shapes still needs one, so it falls back to its empty shape.
    btCollisionShape* shape = &rec.empty;
    const SceneObject& owner = rec.rigidbody->GetSceneObject();
    // A lone part on the body's own object with no offset shares the body's pose, so its shape can
    // be used directly. Anything else needs a compound to hold the offset.
    if (parts.size() == 1 && &parts[0]->collider->GetSceneObject() == &owner &&
        parts[0]->collider->GetCenter() == Vector3::zero) {
        shape = parts[0]->shape.get();
    } else if (!parts.empty()) {
        rec.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        // Child poses are relative to the body: with an unrotated body at x = 10, a part at x = 12
        // is added at x = 2.
        const btTransform inverse = BodyPose(rec).inverse();
        for (ColliderRec* part : parts)
            rec.compound->addChildShape(inverse * ColliderPose(*part), part->shape.get());
        shape = rec.compound.get();
    }
    for (ColliderRec* part : parts) {
        // The parts are now where their transforms say, so the next Pull need not move them again.
        part->seen.Take(part->collider->GetTransform());
        part->placed = true;
    }
    rec.body->setCollisionShape(shape);
    FlagMeshContacts(*rec.body);
    EnableSweeps(*rec.body);
    ApplyProperties(rec);
    // A body that was placed before keeps its simulated pose through a rebuild.
    if (!rec.placed) PlaceBody(rec, true);
    rec.shapeDirty = false;
    AddBody(rec);
}

} // namespace engine
