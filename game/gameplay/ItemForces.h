#pragma once
// Level objects that push throwable items about:
// - ThrowObject flings an item that enters its volume along the thrower's forward direction, with
//   one impulse of throwForce, and plays the "Throw" whoosh.
// - ObjectPuller draws every body on affectedLayers within 1.5 units of it toward its centre with
//   a steady force of gravityStrength x 8, once per collider of the body in reach; a body at the
//   very centre feels nothing.
// An item tagged "Throwable" with no physics body of its own cannot be pushed: it is passed over
// with a warning that names it (once per puller and item for the puller, which looks every step).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

class ThrowObject : public engine::Component {
    ENGINE_OBJECT(ThrowObject, engine::Component, "ThrowObject")
public:
    static void Bind(engine::TypeBuilder<ThrowObject>& type);

    float throwForce = 10.0f;

    void OnTriggerEnter(engine::Collider& other) override;
};

class ObjectPuller : public engine::Component {
    ENGINE_OBJECT(ObjectPuller, engine::Component, "ObjectPuller")
public:
    static void Bind(engine::TypeBuilder<ObjectPuller>& type);

    // How far from its centre the puller reaches.
    static constexpr float kPullRadius = 1.5f;

    // The applied force is eight times this.
    float gravityStrength = 10.0f;
    engine::LayerMask affectedLayers;

    // Whether a collider reaching `reach` around `point`, on `layer`, is within the puller's sphere.
    bool Reaches(const engine::Vector3& point, float reach, int layer) const;

    void FixedUpdate() override;

private:
    std::vector<engine::ObjectId> warned_;
    std::vector<engine::Collider*> inReach_;  // this step's, kept for its storage
};
