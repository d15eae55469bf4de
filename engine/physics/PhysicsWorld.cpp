/*
 * Runs a rigid-body simulation on Bullet for the scene's colliders and bodies, and keeps the
 * public class as a thin face over its Impl. Registration only makes records, sorted by serial,
 * and raises dirty flags; Bind later works out which collider belongs to which body and builds
 * what is stale. Step then prepares the scene, advances Bullet, writes poses back and tells of
 * trigger contacts, in that order. Records own the Bullet objects while the Bullet world holds
 * plain pointers to them, so anything has to leave the world before its record, shape or object is
 * freed.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <chrono>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Layers.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Clock.h"

namespace engine {

using namespace physics_detail;

namespace {

// The simulation's damping loses a fraction of the velocity per second; drag is given per step as
// 1 / (1 + drag * dt) at the fixed step.
btScalar DampingOf(float drag) {
    // A zero or negative drag means no damping at all.
    if (drag <= 0) return 0;
    const double dt = Clock::kFixedStep;
    // Bullet multiplies velocity by (1 - damping)^dt each step, so damping is solved from (1 -
    // damping)^dt = 1 / (1 + drag * dt). With drag 1 and dt 0.02, damping is 1 - 1.02^-50, about
    // 0.63, and one step then keeps 0.37^0.02, about 0.98, of the velocity, which is 1 / 1.02.
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt), 0.0, 1.0));
}

// How many ancestors the transform has.
int DepthOf(const Transform& transform) {
    int depth = 0;
    // A root has depth 0, its child 1, and so on; Bind sorts by this.
    for (const Transform* at = transform.GetParent(); at; at = at->GetParent()) ++depth;
    return depth;
}

} // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : owner(owner) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // The step brings the bounds of sleeping and static objects up to date too (the library's
    // default). Left alone, a sleeping body keeps the bounds it last moved with, so each time it is
    // woken without moving its bounds change and the broadphase moves it between its two trees and
    // back, allocating every time: about 1.5 allocations a step in a heap of resting bodies.
    world.setForceUpdateAllAabbs(true);
    // The dispatcher keeps only a pointer to hullTriangle, which is declared before it in Impl and
    // so outlives it.
    for (int hull : {BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE})
        dispatcher.registerCollisionCreateFunc(hull, TRIANGLE_SHAPE_PROXYTYPE, &hullTriangle);
    // Bullet has one such callback for the whole process, shared by every world in it, and calls
    // it only for objects that carry its custom material flag.
    gContactAddedCallback = &SmoothMeshEdges;
}

PhysicsWorld::Impl::~Impl() {
    // The records are declared after the Bullet world and so are destroyed before it. Everything
    // is taken out here first, or the world would be left with pointers to freed objects.
    for (auto& rec : bodies)
        if (rec->inWorld) world.removeRigidBody(rec->body.get());
    for (auto& rec : colliders) RemoveObject(*rec);
    // The components are still alive here; their back pointers would dangle once the world is
    // gone.
    for (auto& rec : colliders) rec->collider->world_ = nullptr;
    for (auto& rec : bodies) rec->rigidbody->world_ = nullptr;
}

// Registration ------------------------------------------------------------------------------

void PhysicsWorld::Impl::Add(Collider& collider) {
    // The record starts Unbound with a dirty shape and nothing in the simulation; the next Bind
    // gives it a role and attaches it.
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &collider;
    rec->serial = collider.serial_;
    rec->character = dynamic_cast<CharacterController*>(&collider) != nullptr;
    rec->mesh = dynamic_cast<MeshCollider*>(&collider) != nullptr;
    // Find is a binary search over serials, so the list must stay sorted by them.
    InsertBySerial(colliders, std::move(rec));
    attachmentsDirty = true;
}

void PhysicsWorld::Impl::Remove(Collider& collider) {
    ColliderRec* rec = Find(collider);
    if (!rec) return;
    // Pairs that name this collider go first, so that the contact list holds no serial without a
    // record. Detach then takes its shape or object out of the simulation before erase frees the
    // record.
    EndContacts(rec->serial);
    Detach(*rec);
    colliders.erase(std::find_if(colliders.begin(), colliders.end(),
                                 [rec](const std::unique_ptr<ColliderRec>& r) { return r.get() == rec; }));
}

void PhysicsWorld::Impl::Add(Rigidbody& rigidbody) {
    auto rec = std::make_unique<BodyRec>();
    rec->rigidbody = &rigidbody;
    rec->serial = rigidbody.serial_;
    // The body has no motion state, so poses are carried across by the sync code, and it starts
    // with the record's own empty shape until its colliders are bound.
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody.mass_, nullptr, &rec->empty);
    rec->body = std::make_unique<btRigidBody>(info);
    // The pointer stays good after the move below, since only ownership of the record changes
    // hands.
    rec->body->setUserPointer(rec.get());
    rec->body->setUserIndex(kBodyTag);
    rec->kinematic = rigidbody.isKinematic_;
    ApplyProperties(*rec);
    InsertBySerial(bodies, std::move(rec));
    attachmentsDirty = true;
}

void PhysicsWorld::Impl::Remove(Rigidbody& rigidbody) {
    BodyRec* rec = Find(rigidbody);
    if (!rec) return;
    if (rec->inWorld) world.removeRigidBody(rec->body.get());
    for (auto& collider : colliders) {
        if (collider->body != rec) continue;
        // Unbound differs from whatever role the next Bind picks, so the collider is sure to be
        // attached afresh. Its body pointer is cleared too, which keeps Detach from reaching into
        // the erased body.
        if (collider->role == Role::Solid) collider->role = Role::Unbound;
        collider->body = nullptr;
    }
    // This list holds plain pointers and is rebuilt only by Bind, so the entry has to go before
    // the record does.
    std::erase(writeOrder, rec);
    bodies.erase(std::find_if(bodies.begin(), bodies.end(),
                              [rec](const std::unique_ptr<BodyRec>& r) { return r.get() == rec; }));
    attachmentsDirty = true;
}

void PhysicsWorld::Impl::ShapeChanged(Collider& collider) {
    if (ColliderRec* rec = Find(collider)) {
        // Only marks the shape: several changes before the next Bind cost one rebuild.
        rec->shapeDirty = true;
        shapesDirty = true;
    }
}

void PhysicsWorld::Impl::PropertiesChanged(Rigidbody& rigidbody) {
    BodyRec* rec = Find(rigidbody);
    if (!rec) return;
    btRigidBody& body = *rec->body;
    if (rec->kinematic != rigidbody.isKinematic_) {
        const bool wasIn = rec->inWorld;
        if (wasIn) RemoveBody(*rec);
        rec->kinematic = rigidbody.isKinematic_;
        // A body let go starts at rest where it stands, on whatever carries it from here on.
        const Transform& transform = rigidbody.GetTransform();
        // The pose it has now counts as the last one written when the body turns dynamic, so
        // motion from its kinematic time isn't taken for a move made since a step.
        rec->written = !rec->kinematic;
        rec->writtenPosition = transform.GetPosition();
        rec->writtenLocalPosition = transform.GetLocalPosition();
        rec->writtenLocalRotation = transform.GetLocalRotation();
        rec->carried = btVector3(0, 0, 0);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
        // Bullet derives a kinematic body's velocity from how far it is from this transform, so an
        // old one would read as a sudden sweep.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        // The flags, mass and gravity must be settled before AddBody, because Bullet reads them as
        // the body enters the world and AddBody picks the group by the new kinematic flag.
        ApplyProperties(*rec);
        if (wasIn) AddBody(*rec);
    } else {
        ApplyProperties(*rec);
    }
}

void PhysicsWorld::Impl::ApplyProperties(BodyRec& rec) {
    const Rigidbody& rigidbody = *rec.rigidbody;
    btRigidBody& body = *rec.body;
    // Read before setMassProps, which raises Bullet's static flag for a mass of 0; writing these
    // earlier flags back keeps that flag from staying beside the kinematic one.
    int flags = body.getCollisionFlags();
    if (rec.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Inertia comes from the shape the body has at this moment, so it has to be worked out
        // again whenever the shape or the mass changes.
        body.setMassProps(rigidbody.mass_, InertiaOf(*body.getCollisionShape(), rigidbody.mass_));
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // The plain setter refuses to leave DISABLE_DEACTIVATION, so the state left from being
        // kinematic must be forced or the body could never sleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    if (rigidbody.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        // Without this flag Bullet would give the body the world's gravity again on entering the
        // world or when the world's gravity changes; zeroing the body's own value isn't enough.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setDamping(DampingOf(rigidbody.drag_), DampingOf(rigidbody.angularDrag_));
    // Bullet keeps a world-space inverse inertia apart from the local one, so it is refreshed
    // after setMassProps.
    body.updateInertiaTensor();
}

void PhysicsWorld::Impl::AddBody(BodyRec& rec) {
    // Bullet makes a pair only when each side's mask accepts the other's group. Kinematic bodies
    // leave out static and kinematic ones, as neither could be pushed; dynamic bodies accept
    // everything, yet triggers still don't pair with them because their own mask is 0.
    if (rec.kinematic)
        world.addRigidBody(rec.body.get(), kKinematicGroup, kFixedMask);
    else
        world.addRigidBody(rec.body.get(), kDynamicGroup, btBroadphaseProxy::AllFilter);
    rec.inWorld = true;
}

void PhysicsWorld::Impl::RemoveBody(BodyRec& rec) {
    world.removeRigidBody(rec.body.get());
    rec.inWorld = false;
}

void PhysicsWorld::Impl::EndContacts(std::uint64_t serial) {
    std::erase_if(contacts, [serial](const Contact& c) { return c.a == serial || c.b == serial; });
}

// Attachments -------------------------------------------------------------------------------

void PhysicsWorld::Impl::Detach(ColliderRec& rec) {
    // A solid collider has no object of its own: its shape sits in the body's compound, so the
    // whole body leaves the world and is rebuilt from the solids that remain.
    if (rec.role == Role::Solid && rec.body) {
        std::erase(rec.body->solids, &rec);
        ClearBodyShape(*rec.body);
    }
    // RemoveObject goes by the role the object was added under, so the role is reset only
    // afterwards, and the object is freed only once it is out of the world.
    RemoveObject(rec);
    rec.object.reset();
    rec.role = Role::Unbound;
}

void PhysicsWorld::Impl::Attach(ColliderRec& rec) {
    if (rec.shapeDirty) BuildShape(rec);
    if (rec.role == Role::Solid) {
        auto& solids = rec.body->solids;
        // Kept in serial order, so that a body's solids follow creation order however late one of
        // them is attached.
        solids.insert(
            std::upper_bound(solids.begin(), solids.end(), &rec,
                             [](const ColliderRec* x, const ColliderRec* y) { return x->serial < y->serial; }),
            &rec);
        ClearBodyShape(*rec.body);
        rec.placed = false;
        return;
    }
    if (rec.role == Role::Character) {
        // A character is a rigid body of mass 0 marked kinematic: the simulation doesn't move it,
        // but dynamic bodies collide with it. AddObject and RemoveObject rely on this type when
        // they cast.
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
    // Placed before it is added, since Bullet computes the object's first bounds from its pose on
    // entry.
    Place(rec);
    AddObject(rec);
}

void PhysicsWorld::Impl::AddObject(ColliderRec& rec) {
    // A collider with nothing to collide with has no shape and stays out of the world, though its
    // record remains. Calling this for one already in does nothing.
    if (rec.inWorld || !rec.object || !rec.shape) return;
    rec.object->setCollisionShape(rec.shape.get());
    FlagMeshContacts(*rec.object);
    switch (rec.role) {
    case Role::Character:
        world.addRigidBody(static_cast<btRigidBody*>(rec.object.get()), kKinematicGroup, kFixedMask);
        break;
    // A mask of 0 accepts no group, so the broadphase never pairs a trigger with anything.
    case Role::Trigger: world.addCollisionObject(rec.object.get(), kTriggerGroup, 0); break;
    default: world.addCollisionObject(rec.object.get(), kStaticGroup, kFixedMask); break;
    }
    rec.inWorld = true;
}

void PhysicsWorld::Impl::RemoveObject(ColliderRec& rec) {
    if (!rec.inWorld) return;
    if (rec.role == Role::Character)
        world.removeRigidBody(static_cast<btRigidBody*>(rec.object.get()));
    else
        world.removeCollisionObject(rec.object.get());
    rec.inWorld = false;
}

void PhysicsWorld::Impl::ClearBodyShape(BodyRec& rec) {
    if (rec.inWorld) RemoveBody(rec);
    // The empty shape lives in the record itself, so the body has a valid shape to point at before
    // the compound is freed.
    rec.body->setCollisionShape(&rec.empty);
    rec.compound.reset();
    rec.shapeDirty = true;
    shapesDirty = true;
}

void PhysicsWorld::Impl::Bind() {
    // Attachments come before shapes, because attaching and detaching solids marks their bodies'
    // shapes dirty for the second half.
    if (attachmentsDirty) {
        attachmentsDirty = false;
        for (auto& owned : colliders) {
            ColliderRec& rec = *owned;
            BodyRec* body = nullptr;
            Role role = Role::Character;
            if (!rec.character) {
                Rigidbody* rigidbody = rec.collider->GetAttachedRigidbody();
                body = rigidbody ? Find(*rigidbody) : nullptr;
                // The trigger flag wins over a body: a trigger under a rigidbody keeps an object
                // of its own and only remembers the body it moves with.
                role = rec.collider->IsTrigger() ? Role::Trigger : body ? Role::Solid : Role::Static;
            }
            // A new body matters to the simulation only for a solid, whose shape must change
            // compounds; for other roles the pointer is simply updated below.
            if (role != rec.role || (role == Role::Solid && body != rec.body)) {
                Detach(rec);
                // A trigger's shape is built without the faces a solid one has.
                if ((role == Role::Trigger) != (rec.role == Role::Trigger)) rec.shapeDirty = true;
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
        // Bodies at depths 2, 0, 1 are written as 0, 1, 2: writing a parent moves its children, so
        // a child's pose must be written after it. Equal depths keep creation order.
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const BodyRec* x, const BodyRec* y) { return x->depth < y->depth; });
    }
    if (!shapesDirty) return;
    shapesDirty = false;
    // Collider shapes come first, as the bodies' compounds are put together from them.
    for (auto& rec : colliders)
        if (rec->shapeDirty && rec->role != Role::Unbound) BuildShape(*rec);
    for (auto& rec : bodies)
        if (rec->shapeDirty) BuildBodyShape(*rec);
}

// The step ----------------------------------------------------------------------------------

void PhysicsWorld::Impl::Step(float seconds) {
    // A nested step would change the lists of contacts and changes while they are being told.
    if (delivering) throw std::logic_error("The physics world cannot step inside a trigger notification");
    // Written as a negated comparison so that NaN is refused along with zero and negative times.
    if (!(seconds > 0) || !std::isfinite(seconds))
        throw std::invalid_argument(fmt::format("A physics step must last a positive time, not {}", seconds));
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Prepare(seconds);
    const Clock::time_point simulation = Clock::now();
    // With 0 substeps Bullet advances exactly once by the given time, without splitting it or
    // saving a remainder for later.
    world.stepSimulation(seconds, 0);
    const Clock::time_point simulated = Clock::now();
    // The carrier's share of velocity and motion comes off before WriteBack, or it would end up in
    // the written poses.
    Uncarry(seconds);
    WriteBack();
    // Writing bodies back also moved whatever hangs below them. Those colliders and kinematic
    // bodies are brought in again so that trigger contacts are found at the new places; dynamic
    // bodies are left out, as the simulation already has their poses.
    Pull(false);
    UpdateContacts();
    Deliver();
    // Filled in after Deliver, so a listener that asks for LastStep still sees the step before,
    // and the total time includes the listeners' own.
    stats.simulationSeconds = std::chrono::duration<double>(simulated - simulation).count();
    stats.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stats.contacts = static_cast<int>(contacts.size());
    stats.changes = static_cast<int>(changes.size());
}

// Layer 2 gives 1 << 2 = 4, so the default mask has every bit set but that one.
PhysicsWorld::PhysicsWorld(App& app)
    : app_(app), defaultRaycastLayers_(~(1u << Layers::kIgnoreRaycast)), impl_(std::make_unique<Impl>(*this)) {
    hook_ = app_.AddHook(FramePhase::FixedStep, [this] {
        // Editing stops only the automatic step; a direct call to Simulate still runs.
        if (!app_.IsEditing()) Simulate(static_cast<float>(Clock::kFixedStep));
    });
}

// impl_ is declared after hook_ and is destroyed before it, so the hook is cut first, while the
// callback still has a simulation to step.
PhysicsWorld::~PhysicsWorld() { hook_.Disconnect(); }

PhysicsWorld& PhysicsWorld::Current() { return App::Current().Subsystem<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::For(const Component& component) {
    App* app = App::TryCurrent();
    // A component in a scene of some other world gets null, so it can't register with the running
    // app's simulation.
    if (!app || &app->GetWorld() != &component.GetSceneObject().GetScene().GetWorld()) return nullptr;
    return &app->Subsystem<PhysicsWorld>();
}

Vector3 PhysicsWorld::GetGravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    if (!Finite(gravity)) throw std::invalid_argument("Gravity must be finite");
    impl_->world.setGravity(ToBt(gravity));
    // Bullet's own setter passes over sleeping bodies and those outside the world, so each one is
    // set here. They are woken too, or a resting body would stay where the old gravity left it.
    for (auto& rec : impl_->bodies) {
        if (!rec->rigidbody->useGravity_) continue;
        rec->body->setGravity(ToBt(gravity));
        if (!rec->kinematic) rec->body->activate(true);
    }
}

void PhysicsWorld::Simulate(float seconds) { impl_->Step(seconds); }

void PhysicsWorld::Restart() { impl_->Restart(); }

void PhysicsWorld::Impl::Restart() {
    if (delivering) throw std::logic_error("The physics world cannot restart while it tells of its contacts");
    // Removal clears inWorld, so these lists remember what was in. Records that were out, such as
    // colliders without a shape, stay out.
    std::vector<BodyRec*> bodiesIn;
    std::vector<ColliderRec*> objectsIn;
    for (const auto& rec : bodies)
        if (rec->inWorld) {
            bodiesIn.push_back(rec.get());
            RemoveBody(*rec);
        }
    for (const auto& rec : colliders)
        if (rec->inWorld) {
            objectsIn.push_back(rec.get());
            RemoveObject(*rec);
        }
    // Empty now: the broadphase starts its tree and its proxies' ids again.
    broadphase.resetPool(&dispatcher);
    // Starts the solver's random sequence again, which would otherwise depend on the steps taken
    // so far.
    solver.reset();
    for (BodyRec* rec : bodiesIn) AddBody(*rec);
    for (ColliderRec* rec : objectsIn) AddObject(*rec);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) {
    return impl_->Raycast(origin, direction, hit, maxDistance, defaultRaycastLayers_, QueryTriggers::UseSetting);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask layers, QueryTriggers triggers) {
    return impl_->Raycast(origin, direction, hit, maxDistance, layers, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask layers,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> found;
    impl_->OverlapSphere(center, radius, layers, triggers, found);
    return found;
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& found, LayerMask layers,
                                 QueryTriggers triggers) {
    impl_->OverlapSphere(center, radius, layers, triggers, found);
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
    // Kinematic bodies move by their transforms, so the call is ignored for them, even with a
    // non-finite value, as the check comes later.
    if (!rec || rec->kinematic) return;
    if (!Finite(velocity)) throw std::invalid_argument("A velocity must be finite");
    if (angular)
        rec->body->setAngularVelocity(ToBt(velocity));
    else
        rec->body->setLinearVelocity(ToBt(velocity));
    // Bullet doesn't wake a sleeping body when its velocity is set, so it would stay still without
    // this.
    rec->body->activate(true);
}

void PhysicsWorld::AddForceTo(Rigidbody& body, const Vector3& force, ForceMode mode) {
    BodyRec* rec = impl_->Find(body);
    if (!rec || rec->kinematic) return;
    if (!Finite(force)) throw std::invalid_argument("A force must be finite");
    btRigidBody& native = *rec->body;
    // For a value of 10 on a mass of 2 over a 0.02 s step, damping and gravity aside: Force adds
    // 10 / 2 * 0.02 = 0.1 to the speed, Acceleration 0.2, Impulse 10 / 2 = 5 and VelocityChange
    // 10. The first two gather until the next step; the others change the velocity at once.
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
    // A body that is only about to fall asleep still counts as awake; kinematic and unregistered
    // ones never count as sleeping.
    return rec && !rec->kinematic && rec->body->getActivationState() == ISLAND_SLEEPING;
}

CollisionFlags PhysicsWorld::MoveCharacter(CharacterController& controller, const Vector3& motion) {
    return impl_->MoveCharacter(controller, motion);
}

} // namespace engine
