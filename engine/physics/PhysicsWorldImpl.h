#pragma once
// The physics world's implementation, shared by the files that make it up: PhysicsWorld.cpp (the
// public face, registration, attachments and the step), PhysicsWorldShapes.cpp, PhysicsWorldSync.cpp
// (transforms to the simulation and back), PhysicsWorldTriggers.cpp, PhysicsWorldQueries.cpp,
// PhysicsWorldCharacters.cpp, and TriangleContact.cpp (what a body meets on a mesh). Only those
// files include it.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriangleContact.h"

namespace engine {

namespace physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
inline Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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

struct BodyRec;

// The triangles a mesh shape reads (the shape keeps pointers into them), and which of their edges
// are inner ones.
struct MeshData {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edges;
};

// A transform's world matrix as the simulation last took it, with the transform's version then:
// while the version holds the matrix is unchanged, so a sync reads and compares only what moved.
struct Seen {
    Matrix4x4 matrix;
    std::uint32_t version = 0;

    void Take(const Transform& transform) {
        matrix = transform.LocalToWorldMatrix();
        version = transform.Version();
    }
    // Whether the transform's matrix is still the one taken.
    bool Holds(const Transform& transform) {
        if (transform.Version() == version) return true;
        if (transform.LocalToWorldMatrix() != matrix) return false;
        version = transform.Version();
        return true;
    }
};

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
    Seen seen;  // the transform when last brought into the simulation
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
    Seen seen;
    bool placed = false;
    // A dynamic body's pose as the last step wrote it, and the velocity of the parent carrying it
    // that its own velocity holds during the step (see Carry).
    bool written = false;
    Vector3 writtenPosition;
    Vector3 writtenLocalPosition;
    Quaternion writtenLocalRotation;
    btVector3 carry{0, 0, 0};
    // The carrier's velocity in the last step the body was carried: it leaves with it when let go.
    btVector3 carried{0, 0, 0};
};

struct Contact {
    std::uint64_t a = 0;  // the earlier-made collider
    std::uint64_t b = 0;
    friend bool operator<(const Contact& x, const Contact& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
    friend bool operator==(const Contact& x, const Contact& y) = default;
};

template <class Rec>
inline Rec* FindBySerial(const std::vector<std::unique_ptr<Rec>>& recs, std::uint64_t serial) {
    auto at = std::lower_bound(recs.begin(), recs.end(), serial,
                               [](const std::unique_ptr<Rec>& rec, std::uint64_t s) { return rec->serial < s; });
    return at != recs.end() && (*at)->serial == serial ? at->get() : nullptr;
}

template <class Rec>
inline void InsertBySerial(std::vector<std::unique_ptr<Rec>>& recs, std::unique_ptr<Rec> rec) {
    auto at = std::upper_bound(recs.begin(), recs.end(), rec->serial,
                               [](std::uint64_t s, const std::unique_ptr<Rec>& other) { return s < other->serial; });
    recs.insert(at, std::move(rec));
}

inline ColliderRec* ColliderOf(const btCollisionShape* shape) {
    return shape ? static_cast<ColliderRec*>(shape->getUserPointer()) : nullptr;
}

// The collider behind a contact: the nearest shape up the wrapper chain that belongs to one, so a
// triangle of a mesh or a child of a compound names its own collider.
inline ColliderRec* ColliderOf(const btCollisionObjectWrapper* wrapper) {
    for (; wrapper; wrapper = wrapper->m_parent)
        if (ColliderRec* rec = ColliderOf(wrapper->m_shape)) return rec;
    return nullptr;
}

inline ColliderRec* StandaloneOf(const btCollisionObject* object) {
    return object->getUserIndex() == kColliderTag ? static_cast<ColliderRec*>(object->getUserPointer()) : nullptr;
}

inline BodyRec* BodyOf(const btCollisionObject* object) {
    return object->getUserIndex() == kBodyTag ? static_cast<BodyRec*>(object->getUserPointer()) : nullptr;
}

inline bool HasBody(const ColliderRec& rec) { return rec.body != nullptr || rec.character; }

// The inertia of a body of `mass` with the shape.
btVector3 InertiaOf(const btCollisionShape& shape, btScalar mass);

} // namespace physics_detail

struct PhysicsWorld::Impl {
    using ColliderRec = physics_detail::ColliderRec;
    using BodyRec = physics_detail::BodyRec;
    using Contact = physics_detail::Contact;

    // A trigger contact that began or ended in a step, with weak references to its two colliders.
    struct Change {
        bool enter;
        Contact contact;
        Ref<Collider> a;
        Ref<Collider> b;
    };

    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration configuration;
    physics_detail::HullTriangleCreateFunc hullTriangle{
        configuration.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE)};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<ColliderRec>> colliders;  // in creation order
    std::vector<std::unique_ptr<BodyRec>> bodies;         // in creation order
    std::vector<BodyRec*> writeOrder;                     // parents before children
    std::vector<Contact> contacts;                        // sorted
    std::vector<ColliderRec*> overlapping;                // OverlapSphere's, kept for its storage
    std::vector<const BodyRec*> rayCompounds;             // the compounds one ray passes, kept likewise
    // Box faces and edges by the bits of the half extents and margin.
    using BoxKey = std::array<std::uint32_t, 4>;
    std::map<BoxKey, btConvexPolyhedron> boxFeatures;
    // Kept from step to step so that a step in steady state allocates nothing.
    std::vector<Contact> next;                // the trigger contacts in place after this step
    std::vector<ColliderRec*> found;          // what one trigger touches
    std::vector<Change> changes;              // this step's, in the order they are told
    std::vector<BodyRec*> written;            // the bodies written back
    std::vector<Ref<Component>> listeners;    // the components told of one change
    bool attachmentsDirty = false;
    bool shapesDirty = false;
    bool delivering = false;
    PhysicsStepStats stats;

    ColliderRec* Find(const Collider& collider) const {
        return physics_detail::FindBySerial(colliders, collider.serial_);
    }
    BodyRec* Find(const Rigidbody& body) const { return physics_detail::FindBySerial(bodies, body.serial_); }

    // Registration (PhysicsWorld.cpp)
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& rigidbody);
    void Remove(Rigidbody& rigidbody);
    void ShapeChanged(Collider& collider);
    // Switching between dynamic and kinematic moves the body to another broadphase group, so it
    // leaves the world and comes back.
    void PropertiesChanged(Rigidbody& rigidbody);
    void ApplyProperties(BodyRec& rec);
    void AddBody(BodyRec& rec);
    void RemoveBody(BodyRec& rec);
    void EndContacts(std::uint64_t serial);

    // Attachments (PhysicsWorld.cpp)
    void Detach(ColliderRec& rec);
    void Attach(ColliderRec& rec);
    void AddObject(ColliderRec& rec);
    void RemoveObject(ColliderRec& rec);
    // Takes the body out of the world with no shape, so that no shape it used can dangle; the next
    // bind builds it again.
    void ClearBodyShape(BodyRec& rec);
    // Which body each collider moves with, the shapes of bodies, and the order bodies write back in.
    void Bind();

    // The step (PhysicsWorld.cpp)
    void Step(float seconds);
    void Restart();

    // Shapes (PhysicsWorldShapes.cpp)
    std::unique_ptr<btCollisionShape> MakeShape(ColliderRec& rec, const Vector3& scale);
    // Gives a solid box its faces and edges, worked out once for each size.
    void BoxFeatures(btBoxShape& shape, const Vector3& half);
    void BuildShape(ColliderRec& rec);
    void BuildBodyShape(BodyRec& rec);
    // Mesh colliders keep the world scale with their sign, so mirrored meshes stay mirrored.
    static Vector3 ScaleFor(const ColliderRec& rec);
    // The pose of a collider's shape: its centre through the transform, turned with the object
    // (a character stays upright).
    static btTransform ColliderPose(const ColliderRec& rec);
    static btTransform BodyPose(const BodyRec& rec);

    // Transform sync (PhysicsWorldSync.cpp)
    void PlaceBody(BodyRec& rec, bool teleport);
    void Place(ColliderRec& rec);
    void CheckScale(ColliderRec& rec);
    void CheckMesh(ColliderRec& rec);
    // Brings every transform that code moved into the simulation; dynamic bodies only with `dynamic`.
    // Before a step of `step` seconds, dynamic bodies that their parents carried are moved by Carry.
    void Pull(bool dynamic, float step = 0.0f);
    // A dynamic body whose parent moved it since the last step, its own place under the parent
    // untouched (an item riding in a pan), jumps with its parent as any moved body does, and for the
    // step also moves at the carrier's velocity: a kinematic body moving with the same carrier (the
    // pan's walls, which the step sees sweep at that velocity) then meets it at rest rather than
    // kicking it. Uncarry takes the carrier's share of velocity and motion off again after the step.
    // True when the body was carried.
    bool Carry(BodyRec& rec, float step);
    void Uncarry(float step);
    // Everything a step or a query needs to see the scene as it is now.
    void Prepare(float step = 0.0f);
    void WriteBack();

    // Triggers (PhysicsWorldTriggers.cpp)
    // Finds the trigger contacts in place now and the changes since the last step.
    void UpdateContacts();
    bool Current(const Change& change) const;
    void Notify(Collider& self, const Ref<Collider>& other, bool enter);
    // Tells the changes, ended ones first.
    void Deliver();

    // Queries (PhysicsWorldQueries.cpp)
    bool HitsTriggers(QueryTriggers triggers) const;
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, LayerMask layers,
                 QueryTriggers triggers);
    void OverlapSphere(const Vector3& center, float radius, LayerMask layers, QueryTriggers triggers,
                       std::vector<Collider*>& into);

    // Characters (PhysicsWorldCharacters.cpp)
    CollisionFlags MoveCharacter(CharacterController& controller, const Vector3& motion);
};

} // namespace engine
