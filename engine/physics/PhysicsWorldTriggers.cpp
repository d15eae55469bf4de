/*
 * Finds which colliders each trigger touches, compares that with the previous result and tells the
 * components on both sides what began or ended. For each trigger, UpdateContacts asks the
 * broadphase for candidates; TriggerQuery settles these by bounds or core distance and otherwise
 * runs Bullet's pair test, whose hits TriggerCollector adds to the same list. The touching pairs
 * become a sorted list of serials, and its differences from the last list become the changes.
 * Deliver then walks those changes, so it has to run after UpdateContacts, and it checks each one
 * again because a callback may have altered the world.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <optional>

#include "engine/core/World.h"

namespace engine {

using namespace physics_detail;

namespace {

struct TriggerCollector : btCollisionWorld::ContactResultCallback {
    TriggerCollector(const ColliderRec& trigger, std::vector<ColliderRec*>& found)
        : trigger(trigger), found(found) {}

    // A collider standing on its own passes if it or the trigger has a body. Otherwise the object
    // must be a body other than the trigger's own, so a body never sets off the triggers it
    // carries.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (const ColliderRec* other = StandaloneOf(object)) return HasBody(trigger) || HasBody(*other);
        const BodyRec* body = BodyOf(object);
        return body && body != trigger.body;
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper* second, int, int) override {
        // Bullet also reports points a small gap apart, with a positive distance. Zero counts as
        // touching, as it does in ConvexTouch.
        if (point.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the trigger has to be looked for on
        // both sides.
        const btCollisionObjectWrapper* other =
            first->getCollisionObject() == trigger.object.get() ? second : first;
        // A collider is pushed once per contact point; UpdateContacts removes the repeats.
        if (ColliderRec* rec = ColliderOf(other)) found.push_back(rec);
        return 0;
    }

    const ColliderRec& trigger;
    std::vector<ColliderRec*>& found;
};

// Whether two convex shapes touch (come within no distance of each other, margins included), told
// by the distance between their cores alone; none when that cannot be told.
std::optional<bool> ConvexTouch(const btConvexShape& a, const btTransform& at, const btConvexShape& b,
                                const btTransform& bt) {
    btGjkEpaSolver2::sResults result;
    // Distance leaves the margins out, so they are added back here. A sphere's core is its centre
    // and its margin its radius: with radius 0.5 against a box of margin 0.04, cores 0.5 apart
    // touch, since 0.5 <= 0.54.
    if (btGjkEpaSolver2::Distance(&a, at, &b, bt, bt.getOrigin() - at.getOrigin(), result))
        return result.distance <= a.getMargin() + b.getMargin();
    // Overlapping cores also make Distance return false, but then the shapes surely touch. Any
    // other failure is left to the general test.
    if (result.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    return std::nullopt;
}

// Answers trigger queries without the general contact test where it can. Inside a box trigger's
// frame, a shape whose bounds lie wholly inside the box overlaps it, and one whose bounds miss the box
// cannot touch it. The rest of what is convex is told by the distance of the shapes' cores, which
// needs none of the penetration depth the general test works out for a shape deep inside a trigger;
// only other shapes (meshes) take the general test.
struct TriggerQuery : btBroadphaseAabbCallback {
    // The parameter hides the member of the same name, hence this->trigger. Members are set in the
    // order they are declared, so trigger must stay before pose, and pose before toTrigger.
    TriggerQuery(btCollisionWorld& world, const ColliderRec& trigger, TriggerCollector& collector)
        : world(world), trigger(*trigger.object), collector(collector),
          convex(trigger.shape->isConvex() ? static_cast<const btConvexShape*>(trigger.shape.get()) : nullptr),
          box(trigger.shape->getShapeType() == BOX_SHAPE_PROXYTYPE
                  ? static_cast<const btBoxShape*>(trigger.shape.get())
                  : nullptr),
          pose(this->trigger.getWorldTransform()), toTrigger(pose.inverse()) {}

    enum class Bounds { Inside, Outside, Unsure };

    // The origin of these shapes lies inside them.
    static bool Centred(const btCollisionShape& shape) {
        switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
        case SPHERE_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE:
        case CYLINDER_SHAPE_PROXYTYPE: return true;
        default: return false;
        }
    }

    // With half extents of 1, a sphere of radius 0.5 at x = 1.6 starts at 1.1 and is Outside. At
    // 0.8 it reaches 1.3, but its origin is in the box, so it is Inside. At 1.2 it spans 0.7 to
    // 1.7 with its origin beyond the box, so it is Unsure.
    Bounds Classify(const btCollisionShape& shape, const btTransform& at) const {
        if (!box) return Bounds::Unsure;
        btVector3 min, max;
        shape.getAabb(toTrigger * at, min, max);
        const btVector3 half = box->getHalfExtentsWithMargin();
        if (min.x() > half.x() || min.y() > half.y() || min.z() > half.z() || max.x() < -half.x() ||
            max.y() < -half.y() || max.z() < -half.z())
            return Bounds::Outside;
        const auto within = [&half](const btVector3& low, const btVector3& high) {
            return low.x() >= -half.x() && low.y() >= -half.y() && low.z() >= -half.z() && high.x() <= half.x() &&
                   high.y() <= half.y() && high.z() <= half.z();
        };
        if (within(min, max)) return Bounds::Inside;
        const btVector3 origin = (toTrigger * at).getOrigin();
        // A shape that contains its own origin shares that point with the box, even if its bounds
        // stick out.
        return Centred(shape) && within(origin, origin) ? Bounds::Inside : Bounds::Unsure;
    }

    // Whether the shape at `at` touches the trigger; none when only the general test can tell.
    std::optional<bool> Touches(const btCollisionShape& shape, const btTransform& at) const {
        switch (Classify(shape, at)) {
        case Bounds::Inside: return true;
        case Bounds::Outside: return false;
        case Bounds::Unsure: break;
        }
        // Both casts to btConvexShape rely on this test.
        if (!convex || !shape.isConvex()) return std::nullopt;
        return ConvexTouch(*convex, pose, static_cast<const btConvexShape&>(shape), at);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // The pair test applies no such filter itself, so unwanted objects must be turned away
        // here.
        if (object == &trigger || !collector.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        const btCollisionShape& shape = *object->getCollisionShape();
        const btTransform& at = object->getWorldTransform();
        std::vector<ColliderRec*>& found = collector.found;
        // Marks where this object's finds begin, so that they can be taken back if one part cannot
        // be told.
        const std::size_t before = found.size();
        bool told = true;
        const auto take = [&](const btCollisionShape& part, const btTransform& where) {
            const std::optional<bool> touches = Touches(part, where);
            if (!touches)
                told = false;
            else if (ColliderRec* rec = ColliderOf(&part); *touches && rec)
                found.push_back(rec);
        };
        // The children may belong to different colliders, so each is tested and recorded by
        // itself.
        if (shape.isCompound()) {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            for (int i = 0; i < compound.getNumChildShapes() && told; ++i)
                take(*compound.getChildShape(i), at * compound.getChildTransform(i));
        } else {
            take(shape, at);
        }
        if (!told) {
            // The general test covers the whole object again, so children already recorded are
            // dropped first. If found held 4 entries and two children made it 6, it goes back to
            // 4.
            found.resize(before);
            world.contactPairTest(&trigger, object, collector);
        }
        return true;
    }

    btCollisionWorld& world;
    btCollisionObject& trigger;
    TriggerCollector& collector;
    const btConvexShape* convex;
    const btBoxShape* box;
    btTransform pose;
    btTransform toTrigger;
};

// Contacts of an object being destroyed are left out of the new list and also skipped among the
// exits, so they end without a callback.
bool Leaving(const ColliderRec& rec) { return rec.collider->GetSceneObject().IsDestroying(); }

// Whether a trigger touching the other collider is a contact to report.
bool Counts(const ColliderRec& trigger, const ColliderRec& other) {
    if (&other == &trigger || other.role == Role::Unbound || Leaving(other)) return false;
    if (!HasBody(trigger) && !HasBody(other)) return false;
    if (trigger.body && trigger.body == other.body) return false;
    return &trigger.collider->GetSceneObject() != &other.collider->GetSceneObject();
}

} // namespace

void PhysicsWorld::Impl::UpdateContacts() {
    next.clear();
    for (auto& owned : colliders) {
        ColliderRec& trigger = *owned;
        if (trigger.role != Role::Trigger || !trigger.inWorld || Leaving(trigger)) continue;
        found.clear();
        TriggerCollector collector(trigger, found);
        TriggerQuery query(world, trigger, collector);
        btVector3 min, max;
        trigger.shape->getAabb(trigger.object->getWorldTransform(), min, max);
        broadphase.aabbTest(min, max, query);
        // The smaller serial goes first, so triggers 7 and 3 that find each other both give {3,
        // 7}, and one of the two is removed below.
        for (ColliderRec* other : found)
            if (Counts(trigger, *other))
                next.push_back({std::min(trigger.serial, other->serial), std::max(trigger.serial, other->serial)});
    }
    // unique, the comparison of the two lists and the binary search in Current all need this
    // order.
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());

    changes.clear();
    // What one sorted list holds and the other does not, in order.
    const auto only = [](const std::vector<Contact>& in, const std::vector<Contact>& other, auto&& take) {
        auto at = other.begin();
        for (const Contact& contact : in) {
            while (at != other.end() && *at < contact) ++at;
            if (at == other.end() || contact < *at) take(contact);
        }
    };
    // Exits are recorded before enters, and Deliver keeps that order. With {1,2} and {3,4} before
    // and {3,4} and {5,6} now, this pass takes {1,2} and the next {5,6}. A collider removed since
    // has no record and gives no exit.
    only(contacts, next, [this](const Contact& contact) {
        ColliderRec* a = FindBySerial(colliders, contact.a);
        ColliderRec* b = FindBySerial(colliders, contact.b);
        if (a && b && !Leaving(*a) && !Leaving(*b)) changes.push_back({false, contact, a->collider, b->collider});
    });
    // These serials were read from colliders in this same call, so both look-ups succeed.
    only(next, contacts, [this](const Contact& contact) {
        changes.push_back({true, contact, FindBySerial(colliders, contact.a)->collider,
                           FindBySerial(colliders, contact.b)->collider});
    });
    // Must follow both comparisons, which need the old list. From here on Current searches the new
    // one.
    contacts.swap(next);
}

// Drops a change once either collider is gone or unknown to the world. An enter must also still be
// in contacts; an exit cannot be, as its pair has already left the list.
bool PhysicsWorld::Impl::Current(const Change& change) const {
    Collider* a = change.a.Get();
    Collider* b = change.b.Get();
    if (!a || !b || !Find(*a) || !Find(*b)) return false;
    return !change.enter || std::binary_search(contacts.begin(), contacts.end(), change.contact);
}

void PhysicsWorld::Impl::Notify(Collider& self, const Ref<Collider>& other, bool enter) {
    // Components the notified ones add or remove meanwhile do not change who hears it.
    listeners.clear();
    for (const auto& component : self.GetSceneObject().Components()) listeners.emplace_back(component.get());
    // Both references are read again on each turn, since a callback may destroy either side.
    // Losing the other collider ends the round, while a lost or disabled listener is only skipped.
    for (const Ref<Component>& ref : listeners) {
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

// The destructor clears the flag even if a callback's exception gets out. UpdateContacts must not
// run during the loop, because it clears the changes being walked.
void PhysicsWorld::Impl::Deliver() {
    struct Delivering {
        bool& flag;
        explicit Delivering(bool& f) : flag(f) { flag = true; }
        ~Delivering() { flag = false; }
    } delivering(this->delivering);
    for (const Change& change : changes) {
        if (!Current(change)) continue;
        Notify(*change.a.Get(), change.b, change.enter);
        // The first side's callbacks may have destroyed a collider or ended the contact, so the
        // second side is told only if the change still holds.
        if (!Current(change)) continue;
        Notify(*change.b.Get(), change.a, change.enter);
    }
}

} // namespace engine
