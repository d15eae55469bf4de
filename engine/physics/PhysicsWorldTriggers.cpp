#include "engine/physics/PhysicsWorldImpl.h"

#include <iterator>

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

bool Leaving(const ColliderRec& rec) { return rec.collider->GetSceneObject().IsDestroying(); }

// Whether a trigger touching the other collider is a contact to report.
bool Counts(const ColliderRec& trigger, const ColliderRec& other) {
    if (&other == &trigger || other.role == Role::Unbound || Leaving(other)) return false;
    if (!HasBody(trigger) && !HasBody(other)) return false;
    if (trigger.body && trigger.body == other.body) return false;
    return &trigger.collider->GetSceneObject() != &other.collider->GetSceneObject();
}

} // namespace

auto PhysicsWorld::Impl::UpdateContacts() -> std::vector<Change> {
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

bool PhysicsWorld::Impl::Current(const Change& change) const {
    Collider* a = change.a.Get();
    Collider* b = change.b.Get();
    if (!a || !b || !Find(*a) || !Find(*b)) return false;
    return !change.enter || std::binary_search(contacts.begin(), contacts.end(), change.contact);
}

void PhysicsWorld::Impl::Notify(Collider& self, const Ref<Collider>& other, bool enter) {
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

void PhysicsWorld::Impl::Deliver(const std::vector<Change>& changes) {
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
