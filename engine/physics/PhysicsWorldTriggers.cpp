#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/World.h"

namespace engine {

using namespace physics_detail;

namespace {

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

// Answers most trigger queries from bounds alone. Inside a box trigger's frame, a shape whose bounds
// lie wholly inside the box overlaps it, and one whose bounds miss the box cannot touch it; only the
// rest need the exact test, which for a shape deep inside a box is the costliest one there is.
struct BoundsFirst : btBroadphaseAabbCallback {
    BoundsFirst(btCollisionWorld& world, const ColliderRec& trigger, TriggerCollector& collector)
        : world(world), trigger(*trigger.object), collector(collector),
          box(trigger.shape->getShapeType() == BOX_SHAPE_PROXYTYPE
                  ? static_cast<const btBoxShape*>(trigger.shape.get())
                  : nullptr),
          toTrigger(this->trigger.getWorldTransform().inverse()) {}

    enum class Bounds { Inside, Outside, Unsure };

    static bool Centred(const btCollisionShape& shape) {
        switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
        case SPHERE_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE:
        case CYLINDER_SHAPE_PROXYTYPE: return true;
        default: return false;
        }
    }

    Bounds Classify(const btCollisionShape& shape, const btTransform& pose) const {
        btVector3 min, max;
        shape.getAabb(toTrigger * pose, min, max);
        const btVector3 half = box->getHalfExtentsWithMargin();
        if (min.x() > half.x() || min.y() > half.y() || min.z() > half.z() || max.x() < -half.x() ||
            max.y() < -half.y() || max.z() < -half.z())
            return Bounds::Outside;
        const auto within = [&half](const btVector3& low, const btVector3& high) {
            return low.x() >= -half.x() && low.y() >= -half.y() && low.z() >= -half.z() && high.x() <= half.x() &&
                   high.y() <= half.y() && high.z() <= half.z();
        };
        if (within(min, max)) return Bounds::Inside;
        // The origin of these shapes lies inside them, so one whose origin is in the box overlaps it.
        const btVector3 origin = (toTrigger * pose).getOrigin();
        return Centred(shape) && within(origin, origin) ? Bounds::Inside : Bounds::Unsure;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object == &trigger || !collector.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        if (!box) {
            world.contactPairTest(&trigger, object, collector);
            return true;
        }
        const btCollisionShape& shape = *object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        inside.clear();
        bool unsure = false;
        if (shape.isCompound()) {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            for (int i = 0; i < compound.getNumChildShapes() && !unsure; ++i) {
                const btCollisionShape& child = *compound.getChildShape(i);
                const Bounds bounds = Classify(child, pose * compound.getChildTransform(i));
                if (bounds == Bounds::Unsure) unsure = true;
                if (bounds == Bounds::Inside) inside.push_back(ColliderOf(&child));
            }
        } else {
            const Bounds bounds = Classify(shape, pose);
            unsure = bounds == Bounds::Unsure;
            if (bounds == Bounds::Inside) inside.push_back(ColliderOf(&shape));
        }
        if (unsure) {
            world.contactPairTest(&trigger, object, collector);
            return true;
        }
        for (ColliderRec* rec : inside)
            if (rec) collector.found.push_back(rec);
        return true;
    }

    btCollisionWorld& world;
    btCollisionObject& trigger;
    TriggerCollector& collector;
    const btBoxShape* box;
    btTransform toTrigger;
    std::vector<ColliderRec*> inside;
};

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
        BoundsFirst query(world, trigger, collector);
        btVector3 min, max;
        trigger.shape->getAabb(trigger.object->getWorldTransform(), min, max);
        broadphase.aabbTest(min, max, query);
        for (ColliderRec* other : found)
            if (Counts(trigger, *other))
                next.push_back({std::min(trigger.serial, other->serial), std::max(trigger.serial, other->serial)});
    }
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
    only(contacts, next, [this](const Contact& contact) {
        ColliderRec* a = FindBySerial(colliders, contact.a);
        ColliderRec* b = FindBySerial(colliders, contact.b);
        if (a && b && !Leaving(*a) && !Leaving(*b)) changes.push_back({false, contact, a->collider, b->collider});
    });
    only(next, contacts, [this](const Contact& contact) {
        changes.push_back({true, contact, FindBySerial(colliders, contact.a)->collider,
                           FindBySerial(colliders, contact.b)->collider});
    });
    contacts.swap(next);
}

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

void PhysicsWorld::Impl::Deliver() {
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

} // namespace engine
