#pragma once
// PhysicsWorld: the running app's one physics simulation, made on first use. It steps in the fixed
// step of every frame (0.02 s of scaled time, after the components' FixedUpdate; none while the time
// scale is 0 or the scene is being edited). A step brings the bodies and colliders whose transforms
// code moved to their new places, advances the simulation, writes the poses of dynamic bodies back to
// their transforms, and reports trigger contacts that began or ended: ended ones first, each group in
// the order of the colliders' creation, the earlier-made collider's object hearing first.
//
// Queries (ray casts, overlaps) see every transform as it is at the moment of the call.
// Physics is the static face of the running app's world, as gameplay code calls it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/App.h"

namespace engine {

class CharacterController;
class Collider;
class Component;
class Rigidbody;
enum class CollisionFlags : std::uint8_t;
enum class ForceMode;

// Whether a query reports trigger colliders.
enum class QueryTriggers { UseSetting, Ignore, Collide };

// What the last step did and what it took.
struct PhysicsStepStats {
    double seconds = 0;            // the whole step
    double simulationSeconds = 0;  // of which the simulation library's own step
    int contacts = 0;              // trigger contacts in place after it
    int changes = 0;               // trigger contacts that began or ended in it
};

struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point;
    Vector3 normal;  // unit length, facing the ray's origin
    float distance = 0;
};

class PhysicsWorld final : public AppSubsystem {
public:
    explicit PhysicsWorld(App& app);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running app's world, made on first use; throws std::logic_error when no app runs.
    static PhysicsWorld& Current();

    // Gravity's acceleration (default 9.81 down).
    Vector3 GetGravity() const;
    void SetGravity(const Vector3& gravity);
    // The layers a ray cast without a mask looks at: every layer but "Ignore Raycast" by default.
    LayerMask GetDefaultRaycastLayers() const { return defaultRaycastLayers_; }
    void SetDefaultRaycastLayers(LayerMask layers) { defaultRaycastLayers_ = layers; }
    // Whether queries that leave it to the setting report triggers (default true).
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // One step of `seconds` (positive and finite, else std::invalid_argument), as described above.
    // Calling it from inside a trigger notification throws std::logic_error.
    void Simulate(float seconds);
    // Takes everything out of the simulation and puts it back, bodies then colliders of their own, each
    // in the order it was made, with what the simulation kept of its past forgotten (its contact points,
    // its broadphase's tree and ids, the order objects left it in). The same bodies in the same places
    // then step alike however the world was used before: a level that starts afresh calls it. Which
    // triggers touch what is kept. Not from inside a step or a trigger notification (std::logic_error).
    void Restart();

    // The nearest collider on the ray from `origin` along `direction` (any length) within
    // `maxDistance`, restricted to `layers` (the default raycast layers when not given). A zero or
    // non-finite direction, or a distance that is not positive, finds nothing. A ray that starts
    // inside a collider does not report it.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = Mathf::Infinity);
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 LayerMask layers, QueryTriggers triggers = QueryTriggers::UseSetting);
    // Every collider on `layers` that overlaps the ball, each once, in creation order. A negative or
    // non-finite radius finds nothing.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                         LayerMask layers = LayerMask::Everything(),
                                         QueryTriggers triggers = QueryTriggers::UseSetting);
    // The same into `found`, emptied first: a caller that keeps its list asks every step and
    // allocates nothing once the list has grown.
    void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& found,
                       LayerMask layers = LayerMask::Everything(), QueryTriggers triggers = QueryTriggers::UseSetting);

    // What the world holds: bodies and colliders taking part (for tests and tools).
    std::size_t BodyCount() const;
    std::size_t ColliderCount() const;
    const PhysicsStepStats& LastStep() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    struct Impl;

    // The world of the running app, if the component belongs to that app's scenes.
    static PhysicsWorld* For(const Component& component);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void ShapeChanged(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void PropertiesChanged(Rigidbody& body);
    // A collider changed its trigger flag, or a collider or body its place in the hierarchy, so
    // colliders may belong to other bodies now.
    void AttachmentsChanged();

    Vector3 VelocityOf(const Rigidbody& body, bool angular) const;
    void SetVelocityOf(Rigidbody& body, const Vector3& velocity, bool angular);
    void AddForceTo(Rigidbody& body, const Vector3& force, ForceMode mode);
    bool IsSleeping(const Rigidbody& body) const;
    CollisionFlags MoveCharacter(CharacterController& controller, const Vector3& motion);

    App& app_;
    ScopedConnection hook_;
    LayerMask defaultRaycastLayers_;
    bool queriesHitTriggers_ = true;
    std::unique_ptr<Impl> impl_;
};

class Physics {
public:
    Physics() = delete;

    static Vector3 GetGravity() { return PhysicsWorld::Current().GetGravity(); }
    static void SetGravity(const Vector3& gravity) { PhysicsWorld::Current().SetGravity(gravity); }
    // As PhysicsWorld::Raycast, in the running app's world.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity) {
        return PhysicsWorld::Current().Raycast(origin, direction, hit, maxDistance);
    }
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                        LayerMask layers, QueryTriggers triggers = QueryTriggers::UseSetting) {
        return PhysicsWorld::Current().Raycast(origin, direction, hit, maxDistance, layers, triggers);
    }
    // As PhysicsWorld::OverlapSphere, in the running app's world.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                LayerMask layers = LayerMask::Everything(),
                                                QueryTriggers triggers = QueryTriggers::UseSetting) {
        return PhysicsWorld::Current().OverlapSphere(center, radius, layers, triggers);
    }
    static void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& found,
                              LayerMask layers = LayerMask::Everything(),
                              QueryTriggers triggers = QueryTriggers::UseSetting) {
        PhysicsWorld::Current().OverlapSphere(center, radius, found, layers, triggers);
    }
};

} // namespace engine
