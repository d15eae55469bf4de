#pragma once
// PoolingManager: reuse of short-lived scene objects (flying icons, floating texts, drop elements)
// instead of cloning and destroying them. Initialize clones each pool entry's template the authored
// number of times under poolParent, inactive, into a first-in-first-out queue per PoolID; a fetch
// hands out the object idle longest, placed and active, and grows the pool by one clone when its
// queue is empty. Objects come back when they are deactivated (entries marked go-back-on-disable) or
// through GoBackToPool. At every level end or restart ResetPool brings the objects that were moved
// elsewhere back under poolParent and deactivates everything still out.
//
// A fetch from a pool that has idle objects allocates nothing. A queue refuses, with a warning, an
// object that is already waiting in it, and a fetch passes over pooled objects that were destroyed.
// Main thread only.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/services/pool/ObjectQueue.h"
#include "quorvel/services/pool/PoolElement.h"
#include "quorvel/services/pool/PoolID.h"
#include "quorvel/services/pool/PoolingData.h"

namespace Quorvel::Managers {

class PoolingManager : public engine::Component {
    ENGINE_OBJECT(PoolingManager, engine::Component, "Quorvel.Managers.PoolingManager")

public:
    static void Bind(engine::TypeBuilder<PoolingManager>& type);

    // Authored: the pool entries, the parent of every idle pooled object, and the pool GetTestObject
    // fetches from.
    engine::Ref<Pool::PoolingData> poolingData;
    engine::Ref<engine::Transform> poolParent;
    PoolID testPoolId = PoolID::Currency;

    // Fills pool i with objectCount inactive clones of entry i's template under poolParent, then
    // registers ResetPool on `bus` for LevelRestart and LevelFinish, without auto-unregister. Missing
    // authored data (pooling data, parent, a template or its PoolElement) throws naming the field.
    void Initialize(Events::EventManager& bus);

    // The core fetch: the oldest idle object of the pool, or a new clone when it has none, placed at
    // `position` and `rotation` in the world and activated. None when the pool is empty and no entry
    // is named after the PoolID.
    engine::SceneObject* GetObjectById(PoolID poolId, const engine::Vector3& position, const engine::Quaternion& rotation);
    // At the world origin with identity rotation.
    engine::SceneObject* GetObjectById(PoolID poolId);
    // At the transform's world position and rotation.
    engine::SceneObject* GetObjectById(PoolID poolId, const engine::Transform& objectTransform);
    // With identity rotation.
    engine::SceneObject* GetObjectById(PoolID poolId, const engine::Vector3& position);
    // Also sets the local scale, before the object becomes active.
    engine::SceneObject* GetObjectById(PoolID poolId, const engine::Vector3& position, const engine::Quaternion& rotation,
                                       const engine::Vector3& targetScale);

    // The particle fetch: the core fetch at `position` with identity rotation, its local scale set to
    // `targetScale`, moved under `parentInfo`'s parent (world placement kept) when one is given, and its
    // particle effect started. None as the core fetch; an object without a particle effect throws
    // engine::MissingReference.
    engine::SceneObject* GetParticleById(PoolID poolId, const engine::Vector3& position,
                                         const engine::Vector3& targetScale, const engine::Transform* parentInfo);
    // At `referance`'s world position, scale (1, 1, 1), no parent.
    engine::SceneObject* GetParticleById(PoolID poolId, const engine::Transform& referance);
    // The same with the given scale.
    engine::SceneObject* GetParticleById(PoolID poolId, const engine::Transform& referance,
                                         const engine::Vector3& targetScale);

    // Moves the object under poolParent, keeping its world placement, and queues it in the pool of its
    // PoolElement; it stays active. An object without a PoolElement throws engine::MissingReference.
    void GoBackToPool(engine::SceneObject& poolObject);
    // Queues the element's object in its pool, where it is; no re-parenting, no deactivation.
    void GoBackToPool(Pool::PoolElement& elementToGoBackToPool);
    // Deactivates the object, then queues it in that pool. For objects that do not go back by
    // themselves: a go-back-on-disable element is already queued by its deactivation.
    void GoBackToPool(PoolID poolId, engine::SceneObject& objectToAddPool);

    // Notes an element moved under another parent, for the next ResetPool.
    void PoolElementParentChanged(Pool::PoolElement& parentChangedObject);
    // Level end: the noted elements, and any other clone of this manager found elsewhere, go back
    // under poolParent (world placement kept) and the notes are dropped. Every active PoolElement
    // below poolParent is deactivated, which queues those marked go-back-on-disable; those so marked
    // that were deactivated unheard (under a hidden parent) and are not waiting are queued too.
    // `args` is not read.
    void ResetPool(Events::EventArgs* args);
    // Writes "element Destroyed : " and the element's display text to the log.
    void OnPoolElementDestroyed(Pool::PoolElement& destroyedPoolElement);
    // Fetches one object of testPoolId at the origin; for trying pools by hand.
    void GetTestObject();

    // The idle objects waiting in a pool, destroyed ones included until a fetch passes over them.
    std::size_t IdleCount(PoolID poolId) const;

private:
    engine::SceneObject* Fetch(PoolID poolId, const engine::Vector3& position, const engine::Quaternion& rotation,
                               const engine::Vector3* targetScale);
    // A clone of the entry's template under poolParent, inactive and not yet notified of anything;
    // with a placement it is made there in the world, otherwise at the template's local placement.
    engine::SceneObject& MakeClone(const Pool::PoolObject& entry, std::size_t index, const engine::Vector3* position,
                                   const engine::Quaternion* rotation);
    void Enqueue(PoolID poolId, engine::SceneObject& object);
    engine::Transform& Parent() const;
    Pool::PoolingData& Data() const;
    std::string EntryText(std::size_t index) const;

    std::vector<engine::Ref<Pool::PoolElement>> parentsChangedPoolObjects;
    // Every clone this manager made, for the level end to bring home wherever it is.
    std::vector<engine::Ref<Pool::PoolElement>> clones_;
    std::map<PoolID, Pool::ObjectQueue> objectPools;
    bool poolsBuilt = false;
};

} // namespace Quorvel::Managers
