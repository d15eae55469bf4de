/*
 * Answers ray and sphere queries against a Bullet collision world. Both queries reject unusable
 * input first, then call Prepare so that the simulation matches the current transforms, and then
 * run a Bullet test whose callback applies a Filter of layers and trigger handling. Compound
 * bodies need extra care, since one body can hold colliders on different layers: the ray casts
 * against their children one by one, while the overlap test filters each contact it gets. Rays
 * keep the nearest hit, and overlaps are gathered into a shared buffer, sorted and stripped of
 * repeats.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/World.h"

namespace engine {

using namespace physics_detail;

namespace {

// Which colliders a query reports.
struct Filter {
    LayerMask layers;
    bool triggers;
    // The null test comes first, so callers may pass the result of a lookup that found nothing.
    // The layer is read from the scene object at query time, so a layer change needs no rebuild
    // here.
    bool Accepts(const ColliderRec* rec) const {
        return rec && rec->shape && rec->role != Role::Unbound &&
               layers.Contains(rec->collider->GetSceneObject().GetLayer()) &&
               (triggers || rec->role != Role::Trigger);
    }
};

// Finds the nearest hit among objects with a single shape and sets compound bodies aside for
// Raycast. It holds references to the filter and the list, so both must outlive it.
struct RayCollector : btCollisionWorld::ClosestRayResultCallback {
    RayCollector(const btVector3& from, const btVector3& to, const Filter& filter, std::vector<const BodyRec*>& compounds)
        : ClosestRayResultCallback(from, to), filter(filter), compounds(compounds) {
        // The list is a buffer kept between rays, so bodies left from the previous ray must go
        // before this one starts.
        compounds.clear();
    }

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
        // Bullet reports a hit here when it is no farther than the best so far, so overwriting
        // leaves the collider of the nearest one.
        hit = ColliderOf(result.m_collisionObject->getCollisionShape());
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const Filter& filter;
    std::vector<const BodyRec*>& compounds;
    ColliderRec* hit = nullptr;
};

// Collects the collider on the other side of each touching contact, possibly several times;
// OverlapSphere removes the repeats.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject& probe, const Filter& filter, std::vector<ColliderRec*>& found)
        : probe(probe), filter(filter), found(found) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Bodies pass unfiltered because the collider that is touched inside a compound is not
        // known until a contact arrives.
        return BodyOf(object) || filter.Accepts(StandaloneOf(object));
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper* second, int, int) override {
        // Bullet can also report pairs that are close but still apart, with a positive distance.
        // Exactly touching, at 0, counts as an overlap.
        if (point.getDistance() > 0) return 0;
        // The probe may come as either side of the pair, so the other side is picked by comparing
        // with it.
        ColliderRec* rec = ColliderOf(first->getCollisionObject() == &probe ? second : first);
        if (filter.Accepts(rec)) found.push_back(rec);
        return 0;
    }

    const btCollisionObject& probe;
    const Filter& filter;
    std::vector<ColliderRec*>& found;
};

} // namespace

bool PhysicsWorld::Impl::HitsTriggers(QueryTriggers triggers) const {
    return triggers == QueryTriggers::UseSetting ? owner.queriesHitTriggers_ : triggers == QueryTriggers::Collide;
}

bool PhysicsWorld::Impl::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                                 LayerMask layers, QueryTriggers triggers) {
    const Vector3 along = direction.Normalized();
    // Written as a negated comparison so that a NaN distance is refused too. An infinite distance
    // is allowed and gets shortened below.
    if (!Finite(origin) || !Finite(direction) || along == Vector3::zero || !(maxDistance > 0)) return false;
    Prepare();
    // An endless ray ends just past the farthest corner of everything in the world.
    btVector3 min, max;
    broadphase.getBroadphaseAabb(min, max);
    const btVector3 from = ToBt(origin);
    btScalar reach = 0;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the counter choose min or max per axis: corner 5 is binary 101, so it
        // takes max x, min y and max z.
        const btVector3 at((corner & 1) ? max.x() : min.x(), (corner & 2) ? max.y() : min.y(),
                           (corner & 4) ? max.z() : min.z());
        reach = std::max(reach, (at - from).length());
    }
    // With the farthest corner 5 units away, an infinite ray becomes 6 long, while a maxDistance
    // of 2 stays 2.
    const float length = std::min(maxDistance, static_cast<float>(reach) + 1.0f);
    const btVector3 to = from + ToBt(along) * length;

    const Filter filter{layers, HitsTriggers(triggers)};
    RayCollector collector(from, to, filter, rayCompounds);
    world.rayTest(from, to, collector);
    const btTransform fromPose(btQuaternion::getIdentity(), from);
    const btTransform toPose(btQuaternion::getIdentity(), to);
    for (const BodyRec* body : collector.compounds) {
        const btCompoundShape& compound = *body->compound;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            ColliderRec* child = ColliderOf(compound.getChildShape(i));
            if (!filter.Accepts(child)) continue;
            btCollisionWorld::ClosestRayResultCallback single(from, to);
            // Starting from the best fraction so far lets Bullet discard farther children: after a
            // hit at 0.4, a child at 0.6 reports nothing.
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
    // On a miss the caller's hit is left untouched.
    if (!collector.hasHit() || !collector.hit) return false;
    hit.collider = collector.hit->collider;
    hit.point = FromBt(collector.m_hitPointWorld);
    hit.normal = FromBt(collector.m_hitNormalWorld).Normalized();
    // The fraction runs along the shortened ray, so it is scaled by length and not by maxDistance:
    // 0.5 of a ray of 6 gives 3.
    hit.distance = collector.m_closestHitFraction * length;
    return true;
}

void PhysicsWorld::Impl::OverlapSphere(const Vector3& center, float radius, LayerMask layers, QueryTriggers triggers,
                                       std::vector<Collider*>& into) {
    into.clear();
    // A radius of 0 is valid and tests a point. The result is already cleared, so bad input yields
    // an empty list and not stale entries.
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return;
    Prepare();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    const Filter filter{layers, HitsTriggers(triggers)};
    std::vector<ColliderRec*>& found = overlapping;
    found.clear();
    OverlapCollector collector(probe, filter, found);
    world.contactTest(&probe, collector);
    // Sorting by serial makes the order independent of the order of contacts and brings repeats
    // together, which unique needs.
    std::sort(found.begin(), found.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->serial < y->serial; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (ColliderRec* rec : found) into.push_back(rec->collider);
}

} // namespace engine
