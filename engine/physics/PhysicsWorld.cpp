#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPolyhedralContactClipping.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Clock.h"

namespace engine {
namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform Pose(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What a collider is to the simulation. Solid colliders are shapes of their body; the others own a
// collision object of their own.
enum class Role { Unbound, Solid, Static, Trigger, Character };

// Collision objects say through their user index whether their user pointer is a collider or a body.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;

// Broadphase groups: the simulation pairs dynamic bodies with everything solid; triggers pair with
// nothing and are only ever queried.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kFixedMask = btBroadphaseProxy::AllFilter ^ (kStaticGroup | kKinematicGroup);

// The gap a character keeps to what it touches, and how hard it tries to resolve one move.
constexpr float kSkin = 0.01f;
constexpr int kMoveIterations = 5;
constexpr int kDepenetrationIterations = 4;

// The simulation's damping loses a fraction of the velocity per second; drag is given per step as
// 1 / (1 + drag * dt) at the fixed step.
btScalar DampingOf(float drag) {
    if (drag <= 0) return 0;
    const double dt = Clock::kFixedStep;
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt), 0.0, 1.0));
}

// Boxes and hulls against one triangle of a mesh, by separating axes: the contact stays right when
// a box lies flat on a large triangle, where the general convex test loses it and the box sinks.
class HullTriangleAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    HullTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* hull,
                          const btCollisionObjectWrapper* triangle)
        : btActivatingCollisionAlgorithm(info, hull, triangle), manifold_(info.m_manifold) {
        if (!manifold_) {
            manifold_ = m_dispatcher->getNewManifold(hull->getCollisionObject(), triangle->getCollisionObject());
            ownsManifold_ = true;
        }
    }

    ~HullTriangleAlgorithm() override {
        if (ownsManifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* hullWrap, const btCollisionObjectWrapper* triangleWrap,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        result->setPersistentManifold(manifold_);
        const auto& hull =
            *static_cast<const btPolyhedralConvexShape&>(*hullWrap->getCollisionShape()).getConvexPolyhedron();
        const auto& triangle = static_cast<const btTriangleShape&>(*triangleWrap->getCollisionShape());
        const btVector3* corners = triangle.m_vertices1;
        const btVector3 normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
        if (normal.length2() > SIMD_EPSILON) {
            btConvexPolyhedron face = Face(corners, normal.normalized());
            btVector3 axis;
            const btTransform& hullPose = hullWrap->getWorldTransform();
            const btTransform& trianglePose = triangleWrap->getWorldTransform();
            if (btPolyhedralContactClipping::findSeparatingAxis(hull, face, hullPose, trianglePose, axis, *result)) {
                btVertexArray incident, scratch;
                for (int i = 0; i < 3; ++i) incident.push_back(trianglePose * corners[i]);
                const btScalar threshold =
                    manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
                btPolyhedralContactClipping::clipFaceAgainstHull(axis, hull, hullPose, incident, scratch,
                                                                 -BT_LARGE_FLOAT, threshold, *result);
            }
        }
        if (ownsManifold_) result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (ownsManifold_) manifolds.push_back(manifold_);
    }

    // Made for a box or hull that has its polyhedral features; other shapes keep the general test.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(btCollisionAlgorithmCreateFunc* general) : general(general) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* hull,
                                                       const btCollisionObjectWrapper* triangle) override {
            const auto* shape = static_cast<const btPolyhedralConvexShape*>(hull->getCollisionShape());
            if (!shape->getConvexPolyhedron()) return general->CreateCollisionAlgorithm(info, hull, triangle);
            void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(HullTriangleAlgorithm));
            return new (memory) HullTriangleAlgorithm(info, hull, triangle);
        }
        btCollisionAlgorithmCreateFunc* general;
    };

private:
    // The triangle as a two-sided flat polyhedron. Its inner box and sphere are its centre, which
    // lies inside it; they only serve to skip axes early.
    static btConvexPolyhedron Face(const btVector3* corners, const btVector3& normal) {
        btConvexPolyhedron face;
        for (int i = 0; i < 3; ++i) {
            face.m_vertices.push_back(corners[i]);
            face.m_uniqueEdges.push_back((corners[(i + 1) % 3] - corners[i]).normalized());
        }
        const btScalar offset = -normal.dot(corners[0]);
        btFace front, back;
        front.m_indices.push_back(0);
        front.m_indices.push_back(1);
        front.m_indices.push_back(2);
        back.m_indices.push_back(2);
        back.m_indices.push_back(1);
        back.m_indices.push_back(0);
        for (int i = 0; i < 3; ++i) {
            front.m_plane[i] = normal[i];
            back.m_plane[i] = -normal[i];
        }
        front.m_plane[3] = offset;
        back.m_plane[3] = -offset;
        face.m_faces.push_back(front);
        face.m_faces.push_back(back);
        face.m_localCenter = (corners[0] + corners[1] + corners[2]) / 3;
        face.mC = face.m_localCenter;
        face.m_extents.setValue(0, 0, 0);
        face.mE.setValue(0, 0, 0);
        face.m_radius = 0;
        return face;
    }

    btPersistentManifold* manifold_;
    bool ownsManifold_ = false;
};

struct BodyRec;

// The triangles a mesh shape reads (the shape keeps pointers into them), and which of their edges
// are inner ones.
struct MeshData {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edges;
};

// A body sliding or resting on a mesh meets the edges between its triangles; contacts there get the
// normal of the face they lie on, so bodies neither bump along nor catch on the seams. The
// simulation calls this for contacts with objects flagged for it, those whose shape is a mesh; the
// mesh is always the second object of such a contact.
bool SmoothMeshEdges(btManifoldPoint& point, const btCollisionObjectWrapper* convex, int, int,
                     const btCollisionObjectWrapper* mesh, int meshPart, int meshTriangle) {
    btAdjustInternalEdgeContacts(point, mesh, convex, meshPart, meshTriangle);
    return true;
}

void FlagMeshContacts(btCollisionObject& object) {
    int flags = object.getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (object.getCollisionShape() && object.getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    object.setCollisionFlags(flags);
}

struct ColliderRec {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    bool character = false;
    bool mesh = false;
    Role role = Role::Unbound;
    BodyRec* body = nullptr;  // the body it moves with (its compound's owner when solid)
    std::unique_ptr<MeshData> triangles;
    std::unique_ptr<btCollisionShape> shape;  // none when it has nothing to collide with
    std::unique_ptr<btCollisionObject> object;  // static, trigger and character colliders
    bool inWorld = false;
    bool shapeDirty = true;
    Vector3 scale;  // the world scale the shape was built for
    ObjectId meshId;
    std::uint64_t meshVersion = 0;
    Matrix4x4 seen;  // the transform's matrix when last brought into the simulation
    bool placed = false;
};

struct BodyRec {
    Rigidbody* rigidbody = nullptr;
    std::uint64_t serial = 0;
    btEmptyShape empty;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> solids;  // in creation order
    bool kinematic = false;
    bool inWorld = false;
    bool shapeDirty = true;
    int depth = 0;
    Matrix4x4 seen;
    bool placed = false;
};

struct Contact {
    std::uint64_t a = 0;  // the earlier-made collider
    std::uint64_t b = 0;
    friend bool operator<(const Contact& x, const Contact& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
    friend bool operator==(const Contact& x, const Contact& y) = default;
};

template <class Rec>
Rec* FindBySerial(const std::vector<std::unique_ptr<Rec>>& recs, std::uint64_t serial) {
    auto at = std::lower_bound(recs.begin(), recs.end(), serial,
                               [](const std::unique_ptr<Rec>& rec, std::uint64_t s) { return rec->serial < s; });
    return at != recs.end() && (*at)->serial == serial ? at->get() : nullptr;
}

template <class Rec>
void InsertBySerial(std::vector<std::unique_ptr<Rec>>& recs, std::unique_ptr<Rec> rec) {
    auto at = std::upper_bound(recs.begin(), recs.end(), rec->serial,
                               [](std::uint64_t s, const std::unique_ptr<Rec>& other) { return s < other->serial; });
    recs.insert(at, std::move(rec));
}

ColliderRec* ColliderOf(const btCollisionShape* shape) {
    return shape ? static_cast<ColliderRec*>(shape->getUserPointer()) : nullptr;
}

// The collider behind a contact: the nearest shape up the wrapper chain that belongs to one, so a
// triangle of a mesh or a child of a compound names its own collider.
ColliderRec* ColliderOf(const btCollisionObjectWrapper* wrapper) {
    for (; wrapper; wrapper = wrapper->m_parent)
        if (ColliderRec* rec = ColliderOf(wrapper->m_shape)) return rec;
    return nullptr;
}

ColliderRec* StandaloneOf(const btCollisionObject* object) {
    return object->getUserIndex() == kColliderTag ? static_cast<ColliderRec*>(object->getUserPointer()) : nullptr;
}

BodyRec* BodyOf(const btCollisionObject* object) {
    return object->getUserIndex() == kBodyTag ? static_cast<BodyRec*>(object->getUserPointer()) : nullptr;
}

bool HasBody(const ColliderRec& rec) { return rec.body != nullptr || rec.character; }

int DepthOf(const Transform& transform) {
    int depth = 0;
    for (const Transform* at = transform.GetParent(); at; at = at->GetParent()) ++depth;
    return depth;
}

btVector3 InertiaOf(const btCollisionShape& shape, btScalar mass) {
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
    return btVector3(y2 + z2, x2 + z2, x2 + y2) * (mass / 12);
}

} // namespace

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner) : owner(owner) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Objects that did not move keep their bounds; the sync updates the ones it moves.
        world.setForceUpdateAllAabbs(false);
        for (int hull : {BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE})
            dispatcher.registerCollisionCreateFunc(hull, TRIANGLE_SHAPE_PROXYTYPE, &hullTriangle);
        gContactAddedCallback = &SmoothMeshEdges;
    }

    ~Impl() {
        for (auto& rec : bodies)
            if (rec->inWorld) world.removeRigidBody(rec->body.get());
        for (auto& rec : colliders) RemoveObject(*rec);
        for (auto& rec : colliders) rec->collider->world_ = nullptr;
        for (auto& rec : bodies) rec->rigidbody->world_ = nullptr;
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration configuration;
    HullTriangleAlgorithm::CreateFunc hullTriangle{
        configuration.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE)};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<ColliderRec>> colliders;  // in creation order
    std::vector<std::unique_ptr<BodyRec>> bodies;         // in creation order
    std::vector<BodyRec*> writeOrder;                     // parents before children
    std::vector<Contact> contacts;                        // sorted
    bool attachmentsDirty = false;
    bool shapesDirty = false;
    bool delivering = false;
    PhysicsStepStats stats;

    ColliderRec* Find(const Collider& collider) const { return FindBySerial(colliders, collider.serial_); }
    BodyRec* Find(const Rigidbody& body) const { return FindBySerial(bodies, body.serial_); }

    // Registration ------------------------------------------------------------------------------

    void Add(Collider& collider) {
        auto rec = std::make_unique<ColliderRec>();
        rec->collider = &collider;
        rec->serial = collider.serial_;
        rec->character = dynamic_cast<CharacterController*>(&collider) != nullptr;
        rec->mesh = dynamic_cast<MeshCollider*>(&collider) != nullptr;
        InsertBySerial(colliders, std::move(rec));
        attachmentsDirty = true;
    }

    void Remove(Collider& collider) {
        ColliderRec* rec = Find(collider);
        if (!rec) return;
        EndContacts(rec->serial);
        Detach(*rec);
        colliders.erase(std::find_if(colliders.begin(), colliders.end(),
                                     [rec](const std::unique_ptr<ColliderRec>& r) { return r.get() == rec; }));
    }

    void Add(Rigidbody& rigidbody) {
        auto rec = std::make_unique<BodyRec>();
        rec->rigidbody = &rigidbody;
        rec->serial = rigidbody.serial_;
        btRigidBody::btRigidBodyConstructionInfo info(rigidbody.mass_, nullptr, &rec->empty);
        rec->body = std::make_unique<btRigidBody>(info);
        rec->body->setUserPointer(rec.get());
        rec->body->setUserIndex(kBodyTag);
        rec->kinematic = rigidbody.isKinematic_;
        ApplyProperties(*rec);
        InsertBySerial(bodies, std::move(rec));
        attachmentsDirty = true;
    }

    void Remove(Rigidbody& rigidbody) {
        BodyRec* rec = Find(rigidbody);
        if (!rec) return;
        if (rec->inWorld) world.removeRigidBody(rec->body.get());
        for (auto& collider : colliders) {
            if (collider->body != rec) continue;
            if (collider->role == Role::Solid) collider->role = Role::Unbound;
            collider->body = nullptr;
        }
        std::erase(writeOrder, rec);
        bodies.erase(std::find_if(bodies.begin(), bodies.end(),
                                  [rec](const std::unique_ptr<BodyRec>& r) { return r.get() == rec; }));
        attachmentsDirty = true;
    }

    void ShapeChanged(Collider& collider) {
        if (ColliderRec* rec = Find(collider)) {
            rec->shapeDirty = true;
            shapesDirty = true;
        }
    }

    // Switching between dynamic and kinematic moves the body to another broadphase group, so it
    // leaves the world and comes back.
    void PropertiesChanged(Rigidbody& rigidbody) {
        BodyRec* rec = Find(rigidbody);
        if (!rec) return;
        btRigidBody& body = *rec->body;
        if (rec->kinematic != rigidbody.isKinematic_) {
            const bool wasIn = rec->inWorld;
            if (wasIn) RemoveBody(*rec);
            rec->kinematic = rigidbody.isKinematic_;
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.clearForces();
            body.setInterpolationWorldTransform(body.getWorldTransform());
            ApplyProperties(*rec);
            if (wasIn) AddBody(*rec);
        } else {
            ApplyProperties(*rec);
        }
    }

    void ApplyProperties(BodyRec& rec) {
        const Rigidbody& rigidbody = *rec.rigidbody;
        btRigidBody& body = *rec.body;
        int flags = body.getCollisionFlags();
        if (rec.kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setMassProps(rigidbody.mass_, InertiaOf(*body.getCollisionShape(), rigidbody.mass_));
            body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        if (rigidbody.useGravity_) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        body.setDamping(DampingOf(rigidbody.drag_), DampingOf(rigidbody.angularDrag_));
        body.updateInertiaTensor();
    }

    void AddBody(BodyRec& rec) {
        if (rec.kinematic)
            world.addRigidBody(rec.body.get(), kKinematicGroup, kFixedMask);
        else
            world.addRigidBody(rec.body.get(), kDynamicGroup, btBroadphaseProxy::AllFilter);
        rec.inWorld = true;
    }

    void RemoveBody(BodyRec& rec) {
        world.removeRigidBody(rec.body.get());
        rec.inWorld = false;
    }

    void EndContacts(std::uint64_t serial) {
        std::erase_if(contacts, [serial](const Contact& c) { return c.a == serial || c.b == serial; });
    }

    // Attachments -------------------------------------------------------------------------------

    void Detach(ColliderRec& rec) {
        if (rec.role == Role::Solid && rec.body) {
            std::erase(rec.body->solids, &rec);
            ClearBodyShape(*rec.body);
        }
        RemoveObject(rec);
        rec.object.reset();
        rec.role = Role::Unbound;
    }

    void Attach(ColliderRec& rec) {
        if (rec.shapeDirty) BuildShape(rec);
        if (rec.role == Role::Solid) {
            auto& solids = rec.body->solids;
            solids.insert(
                std::upper_bound(solids.begin(), solids.end(), &rec,
                                 [](const ColliderRec* x, const ColliderRec* y) { return x->serial < y->serial; }),
                &rec);
            ClearBodyShape(*rec.body);
            rec.placed = false;
            return;
        }
        if (rec.role == Role::Character) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, rec.shape.get());
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->forceActivationState(DISABLE_DEACTIVATION);
            rec.object = std::move(body);
        } else {
            rec.object = std::make_unique<btCollisionObject>();
            if (rec.role == Role::Trigger)
                rec.object->setCollisionFlags(rec.object->getCollisionFlags() |
                                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        rec.object->setUserPointer(&rec);
        rec.object->setUserIndex(kColliderTag);
        rec.placed = false;
        Place(rec);
        AddObject(rec);
    }

    void AddObject(ColliderRec& rec) {
        if (rec.inWorld || !rec.object || !rec.shape) return;
        rec.object->setCollisionShape(rec.shape.get());
        FlagMeshContacts(*rec.object);
        switch (rec.role) {
        case Role::Character:
            world.addRigidBody(static_cast<btRigidBody*>(rec.object.get()), kKinematicGroup, kFixedMask);
            break;
        case Role::Trigger: world.addCollisionObject(rec.object.get(), kTriggerGroup, 0); break;
        default: world.addCollisionObject(rec.object.get(), kStaticGroup, kFixedMask); break;
        }
        rec.inWorld = true;
    }

    void RemoveObject(ColliderRec& rec) {
        if (!rec.inWorld) return;
        if (rec.role == Role::Character)
            world.removeRigidBody(static_cast<btRigidBody*>(rec.object.get()));
        else
            world.removeCollisionObject(rec.object.get());
        rec.inWorld = false;
    }

    // Takes the body out of the world with no shape, so that no shape it used can dangle; the next
    // bind builds it again.
    void ClearBodyShape(BodyRec& rec) {
        if (rec.inWorld) RemoveBody(rec);
        rec.body->setCollisionShape(&rec.empty);
        rec.compound.reset();
        rec.shapeDirty = true;
        shapesDirty = true;
    }

    // Which body each collider moves with, the shapes of bodies, and the order bodies write back in.
    void Bind() {
        if (attachmentsDirty) {
            attachmentsDirty = false;
            for (auto& owned : colliders) {
                ColliderRec& rec = *owned;
                BodyRec* body = nullptr;
                Role role = Role::Character;
                if (!rec.character) {
                    Rigidbody* rigidbody = rec.collider->GetAttachedRigidbody();
                    body = rigidbody ? Find(*rigidbody) : nullptr;
                    role = rec.collider->IsTrigger() ? Role::Trigger : body ? Role::Solid : Role::Static;
                }
                if (role != rec.role || (role == Role::Solid && body != rec.body)) {
                    Detach(rec);
                    rec.role = role;
                    rec.body = body;
                    Attach(rec);
                } else {
                    rec.body = body;
                }
            }
            writeOrder.clear();
            for (auto& rec : bodies) {
                rec->depth = DepthOf(rec->rigidbody->GetTransform());
                writeOrder.push_back(rec.get());
            }
            std::stable_sort(writeOrder.begin(), writeOrder.end(),
                             [](const BodyRec* x, const BodyRec* y) { return x->depth < y->depth; });
        }
        if (!shapesDirty) return;
        shapesDirty = false;
        for (auto& rec : colliders)
            if (rec->shapeDirty && rec->role != Role::Unbound) BuildShape(*rec);
        for (auto& rec : bodies)
            if (rec->shapeDirty) BuildBodyShape(*rec);
    }

    // Shapes ------------------------------------------------------------------------------------

    std::unique_ptr<btCollisionShape> MakeShape(ColliderRec& rec, const Vector3& scale) {
        const Collider& collider = *rec.collider;
        if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
            const Vector3 half = Vector3::Scale(Abs(box->GetSize()), scale) * 0.5f;
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            const float smallest = std::min({half.x, half.y, half.z});
            if (shape->getMargin() > smallest * 0.5f) shape->setMargin(smallest * 0.5f);
            shape->initializePolyhedralFeatures();
            return shape;
        }
        if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
            const float radius = std::fabs(sphere->GetRadius()) * std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(radius);
        }
        if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
            const int axis = std::clamp(capsule->GetDirection(), 0, 2);
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::fabs(capsule->GetRadius()) * across;
            const float length = std::max(0.0f, std::fabs(capsule->GetHeight()) * scale[axis] - 2 * radius);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, length);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, length);
            return std::make_unique<btCapsuleShape>(radius, length);
        }
        if (const auto* character = dynamic_cast<const CharacterController*>(&collider)) {
            const float radius = std::fabs(character->GetRadius()) * std::max(scale.x, scale.z);
            const float length = std::max(0.0f, std::fabs(character->GetHeight()) * scale.y - 2 * radius);
            return std::make_unique<btCapsuleShape>(radius, length);
        }
        const auto* meshCollider = dynamic_cast<const MeshCollider*>(&collider);
        if (!meshCollider) return nullptr;
        const Mesh* mesh = meshCollider->GetMesh();
        rec.meshId = mesh ? mesh->Id() : ObjectId{};
        rec.meshVersion = mesh ? mesh->Version() : 0;
        if (!mesh || mesh->VertexCount() == 0) return nullptr;
        const auto& vertices = mesh->GetVertices();
        if (meshCollider->IsConvex()) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vector3& vertex : vertices) hull->addPoint(ToBt(Vector3::Scale(vertex, scale)), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            hull->initializePolyhedralFeatures();
            return hull;
        }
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
        btGenerateInternalEdgeInfo(shape.get(), data->edges.get());
        rec.triangles = std::move(data);
        return shape;
    }

    // Mesh colliders keep the world scale with their sign, so mirrored meshes stay mirrored.
    static Vector3 ScaleFor(const ColliderRec& rec) {
        const Vector3 lossy = rec.collider->GetTransform().GetLossyScale();
        return rec.mesh ? lossy : Abs(lossy);
    }

    void BuildShape(ColliderRec& rec) {
        RemoveObject(rec);
        if (rec.role == Role::Solid && rec.body) ClearBodyShape(*rec.body);
        // The old triangles must outlive the old shape that points into them.
        std::unique_ptr<MeshData> oldTriangles = std::move(rec.triangles);
        std::unique_ptr<btCollisionShape> oldShape = std::move(rec.shape);
        rec.scale = ScaleFor(rec);
        rec.shape = MakeShape(rec, rec.scale);
        if (rec.shape) rec.shape->setUserPointer(&rec);
        rec.shapeDirty = false;
        if (rec.object) {
            rec.object->setCollisionShape(rec.shape.get());
            if (rec.shape) {
                Place(rec);
                AddObject(rec);
            }
        }
    }

    // The pose of a collider's shape: its centre through the transform, turned with the object
    // (a character stays upright).
    static btTransform ColliderPose(const ColliderRec& rec) {
        const Transform& transform = rec.collider->GetTransform();
        const Vector3 center = transform.TransformPoint(rec.collider->GetCenter());
        return Pose(center, rec.character ? Quaternion::identity : transform.GetRotation());
    }

    static btTransform BodyPose(const BodyRec& rec) {
        const Transform& transform = rec.rigidbody->GetTransform();
        return Pose(transform.GetPosition(), transform.GetRotation());
    }

    void BuildBodyShape(BodyRec& rec) {
        if (rec.inWorld) RemoveBody(rec);
        rec.compound.reset();
        std::vector<ColliderRec*> parts;
        for (ColliderRec* solid : rec.solids)
            if (solid->shape) parts.push_back(solid);
        btCollisionShape* shape = &rec.empty;
        const SceneObject& owner = rec.rigidbody->GetSceneObject();
        if (parts.size() == 1 && &parts[0]->collider->GetSceneObject() == &owner &&
            parts[0]->collider->GetCenter() == Vector3::zero) {
            shape = parts[0]->shape.get();
        } else if (!parts.empty()) {
            rec.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
            const btTransform inverse = BodyPose(rec).inverse();
            for (ColliderRec* part : parts)
                rec.compound->addChildShape(inverse * ColliderPose(*part), part->shape.get());
            shape = rec.compound.get();
        }
        for (ColliderRec* part : parts) {
            part->seen = part->collider->GetTransform().LocalToWorldMatrix();
            part->placed = true;
        }
        rec.body->setCollisionShape(shape);
        FlagMeshContacts(*rec.body);
        EnableSweeps(*rec.body);
        ApplyProperties(rec);
        if (!rec.placed) PlaceBody(rec, true);
        rec.shapeDirty = false;
        AddBody(rec);
    }

    // A body that moves more than a quarter of its thickness in a step is swept along its path, so
    // small fast items do not pass through thin ground.
    static void EnableSweeps(btRigidBody& body) {
        btVector3 min, max;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), min, max);
        const btVector3 size = max - min;
        const btScalar thickness = std::max<btScalar>(0, std::min({size.x(), size.y(), size.z()}));
        body.setCcdMotionThreshold(thickness * 0.25f);
        body.setCcdSweptSphereRadius(thickness * 0.4f);
    }

    // Transforms to simulation ------------------------------------------------------------------

    void PlaceBody(BodyRec& rec, bool teleport) {
        const Transform& transform = rec.rigidbody->GetTransform();
        rec.seen = transform.LocalToWorldMatrix();
        rec.placed = true;
        btRigidBody& body = *rec.body;
        const btTransform pose = BodyPose(rec);
        body.setWorldTransform(pose);
        // A kinematic body keeps its previous pose, so the step sees how fast it moved.
        if (teleport || !rec.kinematic) body.setInterpolationWorldTransform(pose);
        if (!rec.kinematic) body.activate(true);
        if (rec.inWorld) world.updateSingleAabb(&body);
    }

    void Place(ColliderRec& rec) {
        rec.seen = rec.collider->GetTransform().LocalToWorldMatrix();
        const bool first = !rec.placed;
        rec.placed = true;
        if (!rec.object) return;
        const btTransform pose = ColliderPose(rec);
        rec.object->setWorldTransform(pose);
        if (first || !rec.character) rec.object->setInterpolationWorldTransform(pose);
        if (rec.inWorld) world.updateSingleAabb(rec.object.get());
    }

    void CheckScale(ColliderRec& rec) {
        if (ScaleFor(rec) != rec.scale) {
            rec.shapeDirty = true;
            shapesDirty = true;
        }
    }

    void CheckMesh(ColliderRec& rec) {
        if (!rec.mesh) return;
        const Mesh* mesh = static_cast<const MeshCollider*>(rec.collider)->GetMesh();
        const ObjectId id = mesh ? mesh->Id() : ObjectId{};
        if (id != rec.meshId || (mesh && mesh->Version() != rec.meshVersion)) {
            rec.shapeDirty = true;
            shapesDirty = true;
        }
    }

    // Brings every transform that code moved into the simulation; dynamic bodies only with `dynamic`.
    void Pull(bool dynamic) {
        for (BodyRec* rec : writeOrder) {
            if (!rec->kinematic && !dynamic) continue;
            const Transform& transform = rec->rigidbody->GetTransform();
            if (!rec->placed || transform.LocalToWorldMatrix() != rec->seen) PlaceBody(*rec, false);
            const SceneObject& owner = rec->rigidbody->GetSceneObject();
            for (std::size_t i = 0; i < rec->solids.size(); ++i) {
                ColliderRec& solid = *rec->solids[i];
                const Transform& at = solid.collider->GetTransform();
                if (solid.placed && at.LocalToWorldMatrix() == solid.seen) continue;
                solid.seen = at.LocalToWorldMatrix();
                solid.placed = true;
                CheckScale(solid);
                if (&solid.collider->GetSceneObject() == &owner || !rec->compound || solid.shapeDirty) continue;
                const int child = ChildIndex(*rec, solid);
                if (child < 0) continue;
                rec->compound->updateChildTransform(child, BodyPose(*rec).inverse() * ColliderPose(solid), true);
                if (rec->inWorld) world.updateSingleAabb(rec->body.get());
            }
        }
        for (auto& owned : colliders) {
            ColliderRec& rec = *owned;
            CheckMesh(rec);
            if (!rec.object) continue;
            if (rec.placed && rec.collider->GetTransform().LocalToWorldMatrix() == rec.seen) continue;
            Place(rec);
            CheckScale(rec);
        }
        Bind();
    }

    static int ChildIndex(const BodyRec& rec, const ColliderRec& solid) {
        for (int i = 0; i < rec.compound->getNumChildShapes(); ++i)
            if (rec.compound->getChildShape(i) == solid.shape.get()) return i;
        return -1;
    }

    // Everything a step or a query needs to see the scene as it is now.
    void Prepare() {
        Bind();
        Pull(true);
    }

    // Simulation to transforms ------------------------------------------------------------------

    void WriteBack() {
        std::vector<BodyRec*> written;
        for (BodyRec* rec : writeOrder) {
            if (rec->kinematic || !rec->inWorld || !rec->body->isActive()) continue;
            const btTransform& pose = rec->body->getWorldTransform();
            rec->rigidbody->GetTransform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            written.push_back(rec);
        }
        // Read back once every body is written, so a body under another one sees its final place.
        for (BodyRec* rec : written) {
            rec->seen = rec->rigidbody->GetTransform().LocalToWorldMatrix();
            for (ColliderRec* solid : rec->solids) solid->seen = solid->collider->GetTransform().LocalToWorldMatrix();
        }
    }

    // Triggers ----------------------------------------------------------------------------------

    struct TriggerCollector : btCollisionWorld::ContactResultCallback {
        TriggerCollector(const ColliderRec& trigger, std::vector<ColliderRec*>& found)
            : trigger(trigger), found(found) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (const ColliderRec* other = StandaloneOf(object)) return HasBody(trigger) || HasBody(*other);
            const BodyRec* body = BodyOf(object);
            return body && body != trigger.body;
        }

        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                                 const btCollisionObjectWrapper* second, int, int) override {
            if (point.getDistance() > 0) return 0;
            const btCollisionObjectWrapper* other =
                first->getCollisionObject() == trigger.object.get() ? second : first;
            if (ColliderRec* rec = ColliderOf(other)) found.push_back(rec);
            return 0;
        }

        const ColliderRec& trigger;
        std::vector<ColliderRec*>& found;
    };

    static bool Leaving(const ColliderRec& rec) { return rec.collider->GetSceneObject().IsDestroying(); }

    static bool Counts(const ColliderRec& trigger, const ColliderRec& other) {
        if (&other == &trigger || other.role == Role::Unbound || Leaving(other)) return false;
        if (!HasBody(trigger) && !HasBody(other)) return false;
        if (trigger.body && trigger.body == other.body) return false;
        return &trigger.collider->GetSceneObject() != &other.collider->GetSceneObject();
    }

    struct Change {
        bool enter;
        Contact contact;
        Ref<Collider> a;
        Ref<Collider> b;
    };

    std::vector<Change> UpdateContacts() {
        std::vector<Contact> next;
        std::vector<ColliderRec*> found;
        for (auto& owned : colliders) {
            ColliderRec& trigger = *owned;
            if (trigger.role != Role::Trigger || !trigger.inWorld || Leaving(trigger)) continue;
            found.clear();
            TriggerCollector collector(trigger, found);
            world.contactTest(trigger.object.get(), collector);
            for (ColliderRec* other : found)
                if (Counts(trigger, *other))
                    next.push_back({std::min(trigger.serial, other->serial), std::max(trigger.serial, other->serial)});
        }
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());

        std::vector<Change> changes;
        std::vector<Contact> ended;
        std::set_difference(contacts.begin(), contacts.end(), next.begin(), next.end(), std::back_inserter(ended));
        for (const Contact& contact : ended) {
            ColliderRec* a = FindBySerial(colliders, contact.a);
            ColliderRec* b = FindBySerial(colliders, contact.b);
            if (a && b && !Leaving(*a) && !Leaving(*b)) changes.push_back({false, contact, a->collider, b->collider});
        }
        std::vector<Contact> began;
        std::set_difference(next.begin(), next.end(), contacts.begin(), contacts.end(), std::back_inserter(began));
        for (const Contact& contact : began)
            changes.push_back({true, contact, FindBySerial(colliders, contact.a)->collider,
                               FindBySerial(colliders, contact.b)->collider});
        contacts = std::move(next);
        return changes;
    }

    bool Current(const Change& change) const {
        Collider* a = change.a.Get();
        Collider* b = change.b.Get();
        if (!a || !b || !Find(*a) || !Find(*b)) return false;
        return !change.enter || std::binary_search(contacts.begin(), contacts.end(), change.contact);
    }

    void Notify(Collider& self, const Ref<Collider>& other, bool enter) {
        std::vector<Ref<Component>> components;
        for (const auto& component : self.GetSceneObject().Components()) components.emplace_back(component.get());
        for (const Ref<Component>& ref : components) {
            Component* component = ref.Get();
            Collider* with = other.Get();
            if (!with) return;
            if (!component || !component->IsActiveAndEnabled()) continue;
            if (enter)
                Guarded("OnTriggerEnter", component, [component, with] { component->OnTriggerEnter(*with); });
            else
                Guarded("OnTriggerExit", component, [component, with] { component->OnTriggerExit(*with); });
        }
    }

    void Deliver(const std::vector<Change>& changes) {
        struct Delivering {
            bool& flag;
            explicit Delivering(bool& f) : flag(f) { flag = true; }
            ~Delivering() { flag = false; }
        } delivering(this->delivering);
        for (const Change& change : changes) {
            if (!Current(change)) continue;
            Notify(*change.a.Get(), change.b, change.enter);
            if (!Current(change)) continue;
            Notify(*change.b.Get(), change.a, change.enter);
        }
    }

    void Step(float seconds) {
        if (delivering) throw std::logic_error("The physics world cannot step inside a trigger notification");
        if (!(seconds > 0) || !std::isfinite(seconds))
            throw std::invalid_argument(fmt::format("A physics step must last a positive time, not {}", seconds));
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        Prepare();
        const Clock::time_point simulation = Clock::now();
        world.stepSimulation(seconds, 0);
        const Clock::time_point simulated = Clock::now();
        WriteBack();
        Pull(false);
        const std::vector<Change> changes = UpdateContacts();
        Deliver(changes);
        stats.simulationSeconds = std::chrono::duration<double>(simulated - simulation).count();
        stats.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        stats.contacts = static_cast<int>(contacts.size());
        stats.changes = static_cast<int>(changes.size());
    }

    // Queries -----------------------------------------------------------------------------------

    struct Filter {
        LayerMask layers;
        bool triggers;
        bool Accepts(const ColliderRec* rec) const {
            return rec && rec->shape && rec->role != Role::Unbound &&
                   layers.Contains(rec->collider->GetSceneObject().GetLayer()) &&
                   (triggers || rec->role != Role::Trigger);
        }
    };

    bool HitsTriggers(QueryTriggers triggers) const {
        return triggers == QueryTriggers::UseSetting ? owner.queriesHitTriggers_ : triggers == QueryTriggers::Collide;
    }

    struct RayCollector : btCollisionWorld::ClosestRayResultCallback {
        RayCollector(const btVector3& from, const btVector3& to, const Filter& filter)
            : ClosestRayResultCallback(from, to), filter(filter) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (const BodyRec* body = BodyOf(object)) {
                // A compound's children may differ in layer, so they are cast one by one afterwards.
                if (body->compound) {
                    compounds.push_back(body);
                    return false;
                }
                return filter.Accepts(ColliderOf(object->getCollisionShape()));
            }
            return filter.Accepts(StandaloneOf(object));
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            hit = ColliderOf(result.m_collisionObject->getCollisionShape());
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }

        const Filter& filter;
        mutable std::vector<const BodyRec*> compounds;
        ColliderRec* hit = nullptr;
    };

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, LayerMask layers,
                 QueryTriggers triggers) {
        const Vector3 along = direction.Normalized();
        if (!Finite(origin) || !Finite(direction) || along == Vector3::zero || !(maxDistance > 0)) return false;
        Prepare();
        // An endless ray ends just past the farthest corner of everything in the world.
        btVector3 min, max;
        broadphase.getBroadphaseAabb(min, max);
        const btVector3 from = ToBt(origin);
        btScalar reach = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const btVector3 at((corner & 1) ? max.x() : min.x(), (corner & 2) ? max.y() : min.y(),
                               (corner & 4) ? max.z() : min.z());
            reach = std::max(reach, (at - from).length());
        }
        const float length = std::min(maxDistance, static_cast<float>(reach) + 1.0f);
        const btVector3 to = from + ToBt(along) * length;

        const Filter filter{layers, HitsTriggers(triggers)};
        RayCollector collector(from, to, filter);
        world.rayTest(from, to, collector);
        const btTransform fromPose(btQuaternion::getIdentity(), from);
        const btTransform toPose(btQuaternion::getIdentity(), to);
        for (const BodyRec* body : collector.compounds) {
            const btCompoundShape& compound = *body->compound;
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                ColliderRec* child = ColliderOf(compound.getChildShape(i));
                if (!filter.Accepts(child)) continue;
                btCollisionWorld::ClosestRayResultCallback single(from, to);
                single.m_closestHitFraction = collector.m_closestHitFraction;
                btCollisionWorld::rayTestSingle(fromPose, toPose, body->body.get(), compound.getChildShape(i),
                                                body->body->getWorldTransform() * compound.getChildTransform(i),
                                                single);
                if (!single.hasHit() || single.m_closestHitFraction >= collector.m_closestHitFraction) continue;
                collector.m_closestHitFraction = single.m_closestHitFraction;
                collector.m_collisionObject = single.m_collisionObject;
                collector.m_hitNormalWorld = single.m_hitNormalWorld;
                collector.m_hitPointWorld = single.m_hitPointWorld;
                collector.hit = child;
            }
        }
        if (!collector.hasHit() || !collector.hit) return false;
        hit.collider = collector.hit->collider;
        hit.point = FromBt(collector.m_hitPointWorld);
        hit.normal = FromBt(collector.m_hitNormalWorld).Normalized();
        hit.distance = collector.m_closestHitFraction * length;
        return true;
    }

    struct OverlapCollector : btCollisionWorld::ContactResultCallback {
        OverlapCollector(const btCollisionObject& probe, const Filter& filter, std::vector<ColliderRec*>& found)
            : probe(probe), filter(filter), found(found) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return BodyOf(object) || filter.Accepts(StandaloneOf(object));
        }

        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                                 const btCollisionObjectWrapper* second, int, int) override {
            if (point.getDistance() > 0) return 0;
            ColliderRec* rec = ColliderOf(first->getCollisionObject() == &probe ? second : first);
            if (filter.Accepts(rec)) found.push_back(rec);
            return 0;
        }

        const btCollisionObject& probe;
        const Filter& filter;
        std::vector<ColliderRec*>& found;
    };

    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask layers,
                                         QueryTriggers triggers) {
        if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return {};
        Prepare();
        btSphereShape sphere(radius);
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        const Filter filter{layers, HitsTriggers(triggers)};
        std::vector<ColliderRec*> found;
        OverlapCollector collector(probe, filter, found);
        world.contactTest(&probe, collector);
        std::sort(found.begin(), found.end(),
                  [](const ColliderRec* x, const ColliderRec* y) { return x->serial < y->serial; });
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::vector<Collider*> result;
        result.reserve(found.size());
        for (ColliderRec* rec : found) result.push_back(rec->collider);
        return result;
    }

    // Characters --------------------------------------------------------------------------------

    // Whether a character's sweep is stopped by the object: triggers and the character's own tree
    // never stop it.
    static bool Blocks(const btCollisionObject* object, const ColliderRec& character) {
        if (object == character.object.get()) return false;
        const Transform& self = character.collider->GetTransform();
        if (const ColliderRec* rec = StandaloneOf(object))
            return rec->role != Role::Trigger && !rec->collider->GetTransform().IsChildOf(self);
        if (const BodyRec* body = BodyOf(object)) return !body->rigidbody->GetTransform().IsChildOf(self);
        return false;
    }

    struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
        SweepCollector(const btVector3& from, const btVector3& to, const ColliderRec& character)
            : ClosestConvexResultCallback(from, to), direction((to - from).normalized()), character(character) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), character);
        }

        // A surface the motion leaves or runs along does not stop it.
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
            btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                  : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                        result.m_hitNormalLocal;
            if (normal.dot(direction) >= -1e-4f) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
        }

        btVector3 direction;
        const ColliderRec& character;
    };

    struct PenetrationCollector : btCollisionWorld::ContactResultCallback {
        explicit PenetrationCollector(const ColliderRec& character) : character(character) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), character);
        }

        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            const btScalar depth = -point.getDistance();
            if (depth <= 1e-4f || depth <= deepest) return 0;
            // The normal on the second object points toward the first; the push moves the character out.
            const btVector3 normal = first->getCollisionObject() == character.object.get() ? point.m_normalWorldOnB
                                                                                            : -point.m_normalWorldOnB;
            deepest = depth;
            push = normal * depth;
            return 0;
        }

        const ColliderRec& character;
        btScalar deepest = 0;
        btVector3 push{0, 0, 0};
    };

    static CollisionFlags Classify(const Vector3& normal, float walkable) {
        if (normal.y >= walkable) return CollisionFlags::Below;
        if (normal.y <= -walkable) return CollisionFlags::Above;
        return CollisionFlags::Sides;
    }

    CollisionFlags MoveCharacter(CharacterController& controller, const Vector3& motion) {
        ColliderRec* rec = Find(controller);
        if (!rec || !Finite(motion)) return CollisionFlags::None;
        Prepare();
        Transform& transform = controller.GetTransform();
        Vector3 position = transform.GetPosition();
        if (!rec->inWorld) {
            transform.SetPosition(position + motion);
            Place(*rec);
            return CollisionFlags::None;
        }
        const auto& shape = static_cast<const btConvexShape&>(*rec->shape);
        const Vector3 offset = FromBt(ColliderPose(*rec).getOrigin()) - position;
        const float walkable = std::cos(controller.GetSlopeLimit() * Mathf::Deg2Rad) - 1e-4f;
        CollisionFlags flags = CollisionFlags::None;
        Vector3 remaining = motion;
        Vector3 lastNormal;
        bool hadHit = false;
        for (int i = 0; i < kMoveIterations; ++i) {
            const float distance = remaining.Magnitude();
            if (distance < 1e-6f) break;
            const Vector3 direction = remaining / distance;
            const btVector3 from = ToBt(position + offset);
            const btVector3 to = ToBt(position + offset + direction * (distance + kSkin));
            SweepCollector sweep(from, to, *rec);
            world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), sweep);
            if (!sweep.hasHit()) {
                position += remaining;
                break;
            }
            const float travel = std::max(0.0f, sweep.m_closestHitFraction * (distance + kSkin) - kSkin);
            position += direction * travel;
            const Vector3 normal = FromBt(sweep.m_hitNormalWorld).Normalized();
            const CollisionFlags side = Classify(normal, walkable);
            flags = flags | side;
            Vector3 rest = direction * (distance - travel);
            Vector3 slide;
            if (side == CollisionFlags::Below) {
                // Standing ground holds the character up; what goes along it follows its slope.
                rest.y = std::max(rest.y, 0.0f);
                slide = Vector3::ProjectOnPlane(rest, normal);
            } else {
                slide = Vector3::ProjectOnPlane(rest, normal);
                const Vector3 across = Vector3(normal.x, 0, normal.z).Normalized();
                // A wall is not a ramp: pushing into it does not lift the character.
                if (slide.y > 0 && rest.y <= 0 && across != Vector3::zero)
                    slide = Vector3::ProjectOnPlane(rest, across);
            }
            if (hadHit && Vector3::Dot(slide, lastNormal) < 0) {
                const Vector3 crease = Vector3::Cross(lastNormal, normal).Normalized();
                slide = crease * Vector3::Dot(slide, crease);
            }
            lastNormal = normal;
            hadHit = true;
            remaining = slide;
        }
        btCollisionObject& object = *rec->object;
        for (int i = 0; i < kDepenetrationIterations; ++i) {
            object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position + offset)));
            PenetrationCollector penetration(*rec);
            world.contactTest(&object, penetration);
            if (penetration.deepest <= 0) break;
            const Vector3 push = FromBt(penetration.push);
            flags = flags | Classify(push.Normalized(), walkable);
            position += push;
        }
        transform.SetPosition(position);
        Place(*rec);
        return flags;
    }
};

PhysicsWorld::PhysicsWorld(App& app)
    : app_(app), defaultRaycastLayers_(~(1u << Layers::kIgnoreRaycast)), impl_(std::make_unique<Impl>(*this)) {
    hook_ = app_.AddHook(FramePhase::FixedStep, [this] {
        if (!app_.IsEditing()) Simulate(static_cast<float>(Clock::kFixedStep));
    });
}

PhysicsWorld::~PhysicsWorld() { app_.RemoveHook(hook_); }

PhysicsWorld& PhysicsWorld::Current() { return App::Current().Subsystem<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::For(const Component& component) {
    App* app = App::TryCurrent();
    if (!app || &app->GetWorld() != &component.GetSceneObject().GetScene().GetWorld()) return nullptr;
    return &app->Subsystem<PhysicsWorld>();
}

Vector3 PhysicsWorld::GetGravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    if (!Finite(gravity)) throw std::invalid_argument("Gravity must be finite");
    impl_->world.setGravity(ToBt(gravity));
    for (auto& rec : impl_->bodies) {
        if (!rec->rigidbody->useGravity_) continue;
        rec->body->setGravity(ToBt(gravity));
        if (!rec->kinematic) rec->body->activate(true);
    }
}

void PhysicsWorld::Simulate(float seconds) { impl_->Step(seconds); }

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) {
    return impl_->Raycast(origin, direction, hit, maxDistance, defaultRaycastLayers_, QueryTriggers::UseSetting);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask layers, QueryTriggers triggers) {
    return impl_->Raycast(origin, direction, hit, maxDistance, layers, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask layers,
                                                   QueryTriggers triggers) {
    return impl_->OverlapSphere(center, radius, layers, triggers);
}

std::size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::ColliderCount() const { return impl_->colliders.size(); }
const PhysicsStepStats& PhysicsWorld::LastStep() const { return impl_->stats; }

void PhysicsWorld::Add(Collider& collider) { impl_->Add(collider); }
void PhysicsWorld::Remove(Collider& collider) { impl_->Remove(collider); }
void PhysicsWorld::ShapeChanged(Collider& collider) { impl_->ShapeChanged(collider); }
void PhysicsWorld::Add(Rigidbody& body) { impl_->Add(body); }
void PhysicsWorld::Remove(Rigidbody& body) { impl_->Remove(body); }
void PhysicsWorld::PropertiesChanged(Rigidbody& body) { impl_->PropertiesChanged(body); }
void PhysicsWorld::AttachmentsChanged() { impl_->attachmentsDirty = true; }

Vector3 PhysicsWorld::VelocityOf(const Rigidbody& body, bool angular) const {
    const BodyRec* rec = impl_->Find(body);
    if (!rec) return Vector3::zero;
    return FromBt(angular ? rec->body->getAngularVelocity() : rec->body->getLinearVelocity());
}

void PhysicsWorld::SetVelocityOf(Rigidbody& body, const Vector3& velocity, bool angular) {
    BodyRec* rec = impl_->Find(body);
    if (!rec || rec->kinematic) return;
    if (!Finite(velocity)) throw std::invalid_argument("A velocity must be finite");
    if (angular)
        rec->body->setAngularVelocity(ToBt(velocity));
    else
        rec->body->setLinearVelocity(ToBt(velocity));
    rec->body->activate(true);
}

void PhysicsWorld::AddForceTo(Rigidbody& body, const Vector3& force, ForceMode mode) {
    BodyRec* rec = impl_->Find(body);
    if (!rec || rec->kinematic) return;
    if (!Finite(force)) throw std::invalid_argument("A force must be finite");
    btRigidBody& native = *rec->body;
    switch (mode) {
    case ForceMode::Force: native.applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: native.applyCentralForce(ToBt(force * body.mass_)); break;
    case ForceMode::Impulse: native.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: native.setLinearVelocity(native.getLinearVelocity() + ToBt(force)); break;
    }
    native.activate(true);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& body) const {
    const BodyRec* rec = impl_->Find(body);
    return rec && !rec->kinematic && rec->body->getActivationState() == ISLAND_SLEEPING;
}

CollisionFlags PhysicsWorld::MoveCharacter(CharacterController& controller, const Vector3& motion) {
    return impl_->MoveCharacter(controller, motion);
}

} // namespace engine
