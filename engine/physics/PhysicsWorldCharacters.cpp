/*
 * Moves a character by sweeping its shape along the wanted motion and sliding what is left of the
 * motion along each surface it meets. SweepCollector finds the nearest surface that opposes the
 * motion, and Classify sorts it into ground, ceiling or wall, which decides how the rest slides.
 * Afterwards PenetrationCollector finds the deepest overlap, and the character is pushed out of
 * it, a few times at most. The position is worked out in a local variable and written to the
 * transform once, at the end.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"

namespace engine {

using namespace physics_detail;

namespace {

// The gap a character keeps to what it touches, and how hard it tries to resolve one move.
constexpr float kSkin = 0.01f;
// These limits bound the cost of one call. Motion still left after the fifth sweep is dropped.
constexpr int kMoveIterations = 5;
constexpr int kDepenetrationIterations = 4;

// Whether a character's sweep is stopped by the object: triggers and the character's own tree
// never stop it.
bool Blocks(const btCollisionObject* object, const ColliderRec& character) {
    if (object == character.object.get()) return false;
    const Transform& self = character.collider->GetTransform();
    if (const ColliderRec* rec = StandaloneOf(object))
        return rec->role != Role::Trigger && !rec->collider->GetTransform().IsChildOf(self);
    // Solid colliders have no object of their own, so they are met through their body. An object
    // with neither kind of record stops nothing.
    if (const BodyRec* body = BodyOf(object)) return !body->rigidbody->GetTransform().IsChildOf(self);
    return false;
}

struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
    SweepCollector(const btVector3& from, const btVector3& to, const ColliderRec& character)
        : ClosestConvexResultCallback(from, to), direction((to - from).normalized()), character(character) {}

    // This replaces Bullet's group and mask test, so Blocks alone decides what the sweep can hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), character);
    }

    // A surface the motion leaves or runs along does not stop it.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        // Returning the current fraction leaves the result as it was, so the sweep goes on
        // looking. Walking along a floor gives a dot product of 0 with its normal, and without
        // this test the floor would stop the character.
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
        // Bullet reports overlap as a negative distance. Only the deepest point is kept, and
        // touches of up to 1e-4 count as no overlap.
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

// With a slope limit of 45 degrees walkable is about 0.707, so a normal with y of 0.8 is ground,
// 0.5 is a wall and -0.8 is a ceiling.
CollisionFlags Classify(const Vector3& normal, float walkable) {
    if (normal.y >= walkable) return CollisionFlags::Below;
    if (normal.y <= -walkable) return CollisionFlags::Above;
    return CollisionFlags::Sides;
}

} // namespace

CollisionFlags PhysicsWorld::Impl::MoveCharacter(CharacterController& controller, const Vector3& motion) {
    ColliderRec* rec = Find(controller);
    if (!rec || !Finite(motion)) return CollisionFlags::None;
    Prepare();
    Transform& transform = controller.GetTransform();
    Vector3 position = transform.GetPosition();
    // With no object in the world there is nothing to sweep, so the whole motion is applied
    // without collision.
    if (!rec->inWorld) {
        transform.SetPosition(position + motion);
        Place(*rec);
        return CollisionFlags::None;
    }
    const auto& shape = static_cast<const btConvexShape&>(*rec->shape);
    // The shape's centre can lie away from the transform. The offset holds for the whole call,
    // since a move does not rotate the character.
    const Vector3 offset = FromBt(ColliderPose(*rec).getOrigin()) - position;
    // The small allowance lets a slope right at the limit count as ground despite rounding.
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
        // The sweep looks one skin further than the motion, so a surface just past its end still
        // keeps its gap.
        const btVector3 to = ToBt(position + offset + direction * (distance + kSkin));
        SweepCollector sweep(from, to, *rec);
        world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), sweep);
        if (!sweep.hasHit()) {
            position += remaining;
            break;
        }
        // For a distance of 1 the sweep is 1.01 long. A hit at fraction 0.5 lies 0.505 away, so
        // the character travels 0.495. A hit closer than the skin gives 0 and not a step
        // backwards.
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
            // This is the wall's normal flattened to the horizontal, so projecting on it takes
            // away the push into the wall without adding any rise. It is zero for a ceiling that
            // faces straight down.
            const Vector3 across = Vector3(normal.x, 0, normal.z).Normalized();
            // A wall is not a ramp: pushing into it does not lift the character.
            if (slide.y > 0 && rest.y <= 0 && across != Vector3::zero)
                slide = Vector3::ProjectOnPlane(rest, across);
        }
        // Sliding back into the previous surface would bounce between the two, so the motion keeps
        // only the part along the line where they meet. In a corner of two upright walls that line
        // is vertical, so level motion ends there.
        if (hadHit && Vector3::Dot(slide, lastNormal) < 0) {
            const Vector3 crease = Vector3::Cross(lastNormal, normal).Normalized();
            slide = crease * Vector3::Dot(slide, crease);
        }
        lastNormal = normal;
        hadHit = true;
        remaining = slide;
    }
    btCollisionObject& object = *rec->object;
    // Each round tests from the corrected position, since leaving one object may press the
    // character into another. It stops as soon as nothing overlaps.
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position + offset)));
        PenetrationCollector penetration(*rec);
        world.contactTest(&object, penetration);
        if (penetration.deepest <= 0) break;
        const Vector3 push = FromBt(penetration.push);
        // Pushes count as touches too, so a character lifted out of the floor reports Below even
        // if no sweep hit it.
        flags = flags | Classify(push.Normalized(), walkable);
        position += push;
    }
    transform.SetPosition(position);
    Place(*rec);
    return flags;
}

} // namespace engine
