/*
 * Keeps scene transforms and Bullet bodies in step in both directions. Prepare pulls changed
 * transforms, scales and meshes into the simulation, and WriteBack copies the poses of active
 * dynamic bodies out again. Each record remembers the transform it last saw, which tells outside
 * moves from the simulation's own writes. A dynamic body that rides on a moving parent gets the
 * parent's speed for the step through Carry, and Uncarry takes it off again before the poses are
 * written back.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/render/Mesh.h"

#include <optional>

namespace engine {

using namespace physics_detail;

namespace {

// Where the collider's shape sits among its body's compound children, or -1.
int ChildIndex(const BodyRec& rec, const ColliderRec& solid) {
    for (int i = 0; i < rec.compound->getNumChildShapes(); ++i)
        if (rec.compound->getChildShape(i) == solid.shape.get()) return i;
    return -1;
}

} // namespace

// Transforms to the simulation ----------------------------------------------------------------

void PhysicsWorld::Impl::PlaceBody(BodyRec& rec, bool teleport) {
    const Transform& transform = rec.rigidbody->GetTransform();
    rec.seen.Take(transform);
    rec.placed = true;
    btRigidBody& body = *rec.body;
    const btTransform pose = BodyPose(rec);
    body.setWorldTransform(pose);
    // A kinematic body keeps its previous pose, so the step sees how fast it moved.
    if (teleport || !rec.kinematic) body.setInterpolationWorldTransform(pose);
    // A sleeping body would ignore its new place, so moving it wakes it.
    if (!rec.kinematic) body.activate(true);
    // Refreshes the broadphase box at once, so that queries made before the next step find the
    // body where it now is.
    if (rec.inWorld) world.updateSingleAabb(&body);
}

void PhysicsWorld::Impl::Place(ColliderRec& rec) {
    rec.seen.Take(rec.collider->GetTransform());
    const bool first = !rec.placed;
    rec.placed = true;
    if (!rec.object) return;
    const btTransform pose = ColliderPose(rec);
    rec.object->setWorldTransform(pose);
    // A character keeps its earlier interpolation pose after the first placement, while other
    // colliders jump without any apparent motion.
    if (first || !rec.character) rec.object->setInterpolationWorldTransform(pose);
    if (rec.inWorld) world.updateSingleAabb(rec.object.get());
}

void PhysicsWorld::Impl::CheckScale(ColliderRec& rec) {
    // Compares with the scale the shape was built for. This just flags the collider; the rebuild
    // comes later.
    if (ScaleFor(rec) != rec.scale) {
        rec.shapeDirty = true;
        shapesDirty = true;
    }
}

void PhysicsWorld::Impl::CheckMesh(ColliderRec& rec) {
    if (!rec.mesh) return;
    const Mesh* mesh = static_cast<const MeshCollider*>(rec.collider)->GetMesh();
    // A removed mesh compares as the default id, so losing a mesh also triggers a rebuild.
    const ObjectId id = mesh ? mesh->Id() : ObjectId{};
    if (id != rec.meshId || (mesh && mesh->Version() != rec.meshVersion)) {
        rec.shapeDirty = true;
        shapesDirty = true;
    }
}

bool PhysicsWorld::Impl::Carry(BodyRec& rec, float step) {
    const Transform& transform = rec.rigidbody->GetTransform();
    // If the local pose is still the one WriteBack stored, any change in world position must come
    // from the parent. The caller guarantees a step above 0, which the division below needs.
    if (!rec.written || !rec.inWorld || !transform.GetParent() ||
        transform.GetLocalPosition() != rec.writtenLocalPosition ||
        transform.GetLocalRotation() != rec.writtenLocalRotation) {
        // Let go (or moved by code): it goes on at the speed it was carried at.
        if (!rec.carried.isZero()) rec.body->setLinearVelocity(rec.body->getLinearVelocity() + rec.carried);
        rec.carried = btVector3(0, 0, 0);
        return false;
    }
    PlaceBody(rec, true);
    // A parent that moved 0.1 during a step of 0.02 gives a carry speed of 5.
    rec.carry = ToBt((transform.GetPosition() - rec.writtenPosition) / step);
    rec.body->setLinearVelocity(rec.body->getLinearVelocity() + rec.carry);
    return true;
}

// Undoes Carry after the step. PlaceBody had already put the body at its carried position, so the
// carry speed moved it a second time: at 5 for a step of 0.02, 0.1 is taken back. It must run
// before WriteBack reads the pose.
void PhysicsWorld::Impl::Uncarry(float step) {
    for (BodyRec* rec : writeOrder) {
        if (rec->carry.isZero()) continue;
        btRigidBody& body = *rec->body;
        btTransform pose = body.getWorldTransform();
        pose.setOrigin(pose.getOrigin() - rec->carry * step);
        body.setWorldTransform(pose);
        body.setLinearVelocity(body.getLinearVelocity() - rec->carry);
        rec->carried = rec->carry;
        rec->carry = btVector3(0, 0, 0);
    }
}

// With dynamic false, dynamic bodies and their parts are skipped, but the colliders in the second
// loop are still checked. A step of 0 turns carrying off.
void PhysicsWorld::Impl::Pull(bool dynamic, float step) {
    for (BodyRec* rec : writeOrder) {
        if (!rec->kinematic && !dynamic) continue;
        const Transform& transform = rec->rigidbody->GetTransform();
        const bool carried = step > 0.0f && !rec->kinematic && Carry(*rec, step);
        if (!carried && (!rec->placed || !rec->seen.Holds(transform))) PlaceBody(*rec, false);
        const SceneObject& owner = rec->rigidbody->GetSceneObject();
        bool moved = false;
        std::optional<btTransform> toBody;  // the body's inverse pose, once for all its parts that moved
        for (std::size_t i = 0; i < rec->solids.size(); ++i) {
            ColliderRec& solid = *rec->solids[i];
            const Transform& at = solid.collider->GetTransform();
            if (solid.placed && solid.seen.Holds(at)) continue;
            solid.seen.Take(at);
            solid.placed = true;
            CheckScale(solid);
            // A part on the body's own object moves with it, and one awaiting a new shape will be
            // placed by the rebuild, so neither needs a new child pose.
            if (&solid.collider->GetSceneObject() == &owner || !rec->compound || solid.shapeDirty) continue;
            const int child = ChildIndex(*rec, solid);
            if (child < 0) continue;
            if (!toBody) toBody = BodyPose(*rec).inverse();
            // Passing false delays the compound's box update until all parts are done.
            rec->compound->updateChildTransform(child, *toBody * ColliderPose(solid), false);
            moved = true;
        }
        // The compound's box and the body's place among the others once for all the parts that moved.
        if (moved) {
            rec->compound->recalculateLocalAabb();
            if (rec->inWorld) world.updateSingleAabb(rec->body.get());
        }
    }
    for (auto& owned : colliders) {
        ColliderRec& rec = *owned;
        // Runs before the object test because mesh colliders that belong to a body have no object
        // of their own but can still change mesh.
        CheckMesh(rec);
        if (!rec.object) continue;
        if (rec.placed && rec.seen.Holds(rec.collider->GetTransform())) continue;
        Place(rec);
        CheckScale(rec);
    }
    // The checks above may have raised shapesDirty, so Bind runs once more after them.
    Bind();
}

void PhysicsWorld::Impl::Prepare(float step) {
    Bind();
    Pull(true, step);
}

// The simulation to transforms ----------------------------------------------------------------

void PhysicsWorld::Impl::WriteBack() {
    written.clear();
    for (BodyRec* rec : writeOrder) {
        // Kinematic bodies are driven by their transforms, and sleeping ones have not moved, so
        // neither is written.
        if (rec->kinematic || !rec->inWorld || !rec->body->isActive()) continue;
        const btTransform& pose = rec->body->getWorldTransform();
        Transform& transform = rec->rigidbody->GetTransform();
        transform.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        rec->written = true;
        // These are read back from the transform and not taken from the pose, so the exact
        // comparison in Carry is not upset by rounding in the conversion to local space.
        rec->writtenPosition = transform.GetPosition();
        rec->writtenLocalPosition = transform.GetLocalPosition();
        rec->writtenLocalRotation = transform.GetLocalRotation();
        written.push_back(rec);
    }
    // Read back once every body is written, so a body under another one sees its final place.
    for (BodyRec* rec : written) {
        // Without this, the next Pull would take the simulation's own writes for outside moves and
        // place the bodies again.
        rec->seen.Take(rec->rigidbody->GetTransform());
        for (ColliderRec* solid : rec->solids) solid->seen.Take(solid->collider->GetTransform());
    }
}

} // namespace engine
