/*
 * Keeps a queue of idle clones per PoolID and hands them out instead of building new objects.
 * Initialize fills the queues from the authored entries; the GetObjectById and GetParticleById
 * overloads lead to Fetch, which reuses a queued object or grows the pool through MakeClone.
 * Returns go through Enqueue, which refuses an object already waiting. ResetPool, run on
 * LevelRestart and LevelFinish, brings the clones back under poolParent and switches them off.
 * Queues and lists hold references that can go empty, so they are checked when read.
 */
#include "quorvel/services/pool/PoolingManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Resources.h"

namespace Quorvel::Managers {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using Events::EventHandler;
using Pool::PoolElement;

void PoolingManager::Bind(engine::TypeBuilder<PoolingManager>& type) {
    // Registered along with the fields because testPoolId is a PoolID, which authored files write
    // by name.
    Pool::RegisterPoolIDNames();
    type.Field("poolingData", &PoolingManager::poolingData)
        .Field("poolParent", &PoolingManager::poolParent)
        .Field("testPoolId", &PoolingManager::testPoolId)
        .Method("GetTestObject", &PoolingManager::GetTestObject);
}

void PoolingManager::Initialize(Events::EventManager& bus) {
    // The pools are built once and live as long as the manager; a repeated start-up (a new bus) only
    // registers the reset again.
    if (!poolsBuilt) {
        const auto& entries = Data().poolObjects;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The position in the list picks the pool: the entry at index 2 fills CurrencyText.
            // poolName is not compared here; Fetch uses it when a pool has to grow, so index and
            // name must agree.
            const auto poolId = static_cast<PoolID>(i);
            Pool::ObjectQueue& queue = objectPools[poolId];
            // One pool without its template leaves the others, and the game, as they are.
            if (!entries[i].objectTemplate && entries[i].objectCount > 0) {
                engine::Log::Error(EntryText(i) + ".objectTemplate is not set; that pool stays empty");
                continue;
            }
            // A count of 0 or less makes no clones; the pool then grows on its first fetch.
            for (std::int32_t n = 0; n < entries[i].objectCount; ++n) {
                SceneObject& clone = MakeClone(entries[i], i, nullptr, nullptr);
                clone.GetComponent<PoolElement>()->Initialize(entries[i].goBackOnDisable, poolId);
                queue.Enqueue(&clone);
            }
        }
        poolsBuilt = true;
    }
    bus.Register(EventTypes::LevelRestart, EventHandler(*this, &PoolingManager::ResetPool), false);
    bus.Register(EventTypes::LevelFinish, EventHandler(*this, &PoolingManager::ResetPool), false);
}

SceneObject* PoolingManager::GetObjectById(PoolID poolId, const Vector3& position, const Quaternion& rotation) {
    return Fetch(poolId, position, rotation, nullptr);
}

// An empty result from the fetch is passed on, but an object without a ParticleSystem throws.
// Scale, parent and playback are applied after Fetch has already activated the object.
SceneObject* PoolingManager::GetParticleById(PoolID poolId, const Vector3& position, const Vector3& targetScale,
                                            const Transform* parentInfo) {
    SceneObject* object = GetObjectById(poolId, position, Quaternion::identity);
    if (!object) return nullptr;
    object->GetTransform().SetLocalScale(targetScale);
    // The effect becomes a sibling of parentInfo, not its child: it joins the parent that
    // parentInfo has.
    if (parentInfo) object->GetTransform().SetParent(parentInfo->GetParent(), true);
    auto* effect = object->GetComponent<engine::ParticleSystem>();
    if (!effect) {
        const std::string* pool = Pool::PoolIDName(poolId);
        throw engine::MissingReference("PoolingManager: " + object->GetName() + " of the " +
                                       (pool ? *pool : std::to_string(static_cast<int>(poolId))) +
                                       " pool has no particle effect");
    }
    effect->Play();
    return object;
}

SceneObject* PoolingManager::GetParticleById(PoolID poolId, const Transform& referance) {
    return GetParticleById(poolId, referance.GetPosition(), Vector3::one, nullptr);
}

SceneObject* PoolingManager::GetParticleById(PoolID poolId, const Transform& referance, const Vector3& targetScale) {
    return GetParticleById(poolId, referance.GetPosition(), targetScale, nullptr);
}

SceneObject* PoolingManager::GetObjectById(PoolID poolId) {
    return Fetch(poolId, Vector3::zero, Quaternion::identity, nullptr);
}

SceneObject* PoolingManager::GetObjectById(PoolID poolId, const Transform& objectTransform) {
    return Fetch(poolId, objectTransform.GetPosition(), objectTransform.GetRotation(), nullptr);
}

SceneObject* PoolingManager::GetObjectById(PoolID poolId, const Vector3& position) {
    return Fetch(poolId, position, Quaternion::identity, nullptr);
}

SceneObject* PoolingManager::GetObjectById(PoolID poolId, const Vector3& position, const Quaternion& rotation,
                                           const Vector3& targetScale) {
    return Fetch(poolId, position, rotation, &targetScale);
}

// Returns none when a dry pool's id has no name or no entry carries that name, and throws when the
// entry found has no usable template. A reused object keeps the parent its last use left it under,
// and without targetScale also its scale.
SceneObject* PoolingManager::Fetch(PoolID poolId, const Vector3& position, const Quaternion& rotation,
                                   const Vector3* targetScale) {
    Pool::ObjectQueue& queue = objectPools[poolId];
    SceneObject* object = nullptr;
    // Queued objects may have been destroyed while waiting. Those are dropped for good: with a
    // dead, a dying and a live object queued, three dequeues happen and the live one is returned.
    while (!object && !queue.Empty()) {
        SceneObject* candidate = queue.Dequeue().Get();
        if (candidate && !candidate->IsDestroying()) object = candidate;
    }
    if (object) {
        object->GetTransform().SetPositionAndRotation(position, rotation);
    } else {
        const std::string* name = Pool::PoolIDName(poolId);
        if (!name) return nullptr;
        const auto& entries = Data().poolObjects;
        // Growth searches by name, not by index, so the first entry with a matching poolName
        // supplies the template and the goBackOnDisable flag.
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const Pool::PoolObject& candidate) { return candidate.poolName == *name; });
        if (entry == entries.end()) return nullptr;
        object = &MakeClone(*entry, static_cast<std::size_t>(entry - entries.begin()), &position, &rotation);
        object->GetComponent<PoolElement>()->Initialize(entry->goBackOnDisable, poolId);
    }
    if (targetScale) object->GetTransform().SetLocalScale(*targetScale);
    // Activation comes last, so components that wake here find the position, rotation and any
    // requested scale in place.
    object->SetActive(true);
    return object;
}

// Position and rotation must be given together or both be null, since rotation is dereferenced
// whenever position is set. The parent, template and PoolElement checks come before cloning, so a
// failure leaves no stray object behind.
SceneObject& PoolingManager::MakeClone(const Pool::PoolObject& entry, std::size_t index, const Vector3* position,
                                       const Quaternion* rotation) {
    Transform& parent = Parent();
    const SceneObject* original = entry.objectTemplate.Get();
    if (!original) throw engine::MissingReference(EntryText(index) + ".objectTemplate is not set");
    if (!original->GetComponent<PoolElement>())
        throw engine::MissingReference(EntryText(index) + ".objectTemplate (" + original->GetName() +
                                       ") has no PoolElement");
    // Built held and deactivated before release, so that no component of an idle object runs before the
    // object is first handed out, and the scale a fetch sets is in place when it wakes.
    engine::CloneMap map;
    SceneObject* clone = parent.GetSceneObject().GetScene().GetWorld().CloneHeld(*original, parent.GetSceneObject().GetScene(), map);
    clone->SetActive(false);
    if (position) {
        // Placed first and parented second, with the flag that keeps the world placement, so the
        // requested position survives whatever transform poolParent has. The other branch leaves
        // the template's own placement relative to poolParent.
        clone->GetTransform().SetPositionAndRotation(*position, *rotation);
        clone->GetTransform().SetParent(&parent, true);
    } else {
        clone->GetTransform().SetParent(&parent, false);
    }
    clone->Release();
    PoolElement* element = clone->GetComponent<PoolElement>();
    // The element returns its object through this reference. The entry in clones_ lets ResetPool
    // find the clone wherever it has been moved since.
    element->manager_ = this;
    clones_.emplace_back(element);
    return *clone;
}

// Moves the object home and queues it under its element's own poolId, without deactivating it.
void PoolingManager::GoBackToPool(SceneObject& poolObject) {
    PoolElement* element = poolObject.GetComponent<PoolElement>();
    if (!element)
        throw engine::MissingReference("PoolingManager " + GetName() + ": " + poolObject.GetName() +
                                       " has no PoolElement, so it belongs to no pool");
    poolObject.GetTransform().SetParent(&Parent(), true);
    Enqueue(element->poolId, poolObject);
}

// Leaves the object under its current parent; ResetPool moves it home later.
void PoolingManager::GoBackToPool(PoolElement& elementToGoBackToPool) {
    Enqueue(elementToGoBackToPool.poolId, elementToGoBackToPool.GetSceneObject());
}

// The caller chooses the pool, and the id is not compared with the element's own. With
// goBackOnDisable the deactivation may already have queued the object, in which case Enqueue keeps
// that first entry.
void PoolingManager::GoBackToPool(PoolID poolId, SceneObject& objectToAddPool) {
    objectToAddPool.SetActive(false);
    Enqueue(poolId, objectToAddPool);
}

// Shared by the GoBackToPool overloads and ResetPool. The duplicate check covers the queue of the
// given id alone. Initialize adds to its queue directly, as its clones are new.
void PoolingManager::Enqueue(PoolID poolId, SceneObject& object) {
    Pool::ObjectQueue& queue = objectPools[poolId];
    // Queued twice, one object would be handed to two callers.
    if (queue.Contains(object)) {
        const std::string* name = Pool::PoolIDName(poolId);
        engine::Log::Warning("PoolingManager: " + object.GetName() + " is already waiting in the " +
                             (name ? *name : std::to_string(static_cast<std::int32_t>(poolId))) +
                             " pool; the repeated return is ignored");
        return;
    }
    queue.Enqueue(&object);
}

// Just notes the move; ResetPool acts on it. An element moved twice is noted twice, which does no
// more than set the same parent again.
void PoolingManager::PoolElementParentChanged(PoolElement& parentChangedObject) {
    parentsChangedPoolObjects.emplace_back(&parentChangedObject);
}

void PoolingManager::ResetPool(Events::EventArgs*) {
    Transform& parent = Parent();
    // Iterates over a copy because moving an element home is itself a parent change, which can
    // append to the member list during the loop. Clearing afterwards drops those notes too.
    const std::vector<engine::Ref<PoolElement>> moved = parentsChangedPoolObjects;
    for (const engine::Ref<PoolElement>& element : moved)
        if (PoolElement* alive = element.Get()) alive->GetTransform().SetParent(&parent, true);
    parentsChangedPoolObjects.clear();
    // An element can be out under another parent without a note: taken from the queue while it still
    // sat where its last use left it, it was never moved again. Every clone comes home.
    std::erase_if(clones_, [](const engine::Ref<PoolElement>& clone) { return clone.Get() == nullptr; });
    // Copied for the same reason: a handler reacting to the move could fetch an object, and
    // MakeClone appends to clones_.
    const std::vector<engine::Ref<PoolElement>> clones = clones_;
    for (const engine::Ref<PoolElement>& element : clones)
        if (PoolElement* alive = element.Get(); alive && alive->GetTransform().GetParent() != &parent)
            alive->GetTransform().SetParent(&parent, true);

    std::vector<PoolElement*> found;
    const SceneObject& root = parent.GetSceneObject();
    // Inactive elements are wanted too, because the last branch below recovers objects that are
    // switched off but not queued.
    root.GetComponentsInChildren(found, true);
    // Deactivating one element may change others (its own descendants, whatever its handlers do), so
    // each is looked up again before it is touched.
    std::vector<engine::Ref<PoolElement>> elements;
    // The root is skipped so that a PoolElement on poolParent itself does not get the whole pool
    // switched off.
    for (PoolElement* element : found)
        if (&element->GetSceneObject() != &root) elements.emplace_back(element);
    for (const engine::Ref<PoolElement>& element : elements) {
        PoolElement* alive = element.Get();
        if (!alive) continue;
        SceneObject& object = alive->GetSceneObject();
        if (object.ActiveSelf()) {
            // With goBackOnDisable set, this deactivation makes the element queue itself. Without
            // it the object is merely switched off, and joins a queue through an explicit
            // GoBackToPool.
            object.SetActive(false);
        } else if (alive->goBackOnDisable && !object.IsDestroying() && !objectPools[alive->poolId].Contains(object)) {
            // Switched off while a parent was hidden (a coin landing on a counter whose panel had
            // closed), it heard no deactivation and never went back: it would be lost to the pool.
            Enqueue(alive->poolId, object);
        }
    }
}

// Logs and nothing more: Fetch discards dead queue entries and ResetPool prunes clones_.
void PoolingManager::OnPoolElementDestroyed(PoolElement& destroyedPoolElement) {
    engine::Log::Info("element Destroyed : " + destroyedPoolElement.ToString());
}

void PoolingManager::GetTestObject() { GetObjectById(testPoolId, Vector3::zero); }

// Looks the pool up without creating it. The count includes destroyed objects that Fetch has not
// yet discarded: with five queued and one of them destroyed, it is still 5.
std::size_t PoolingManager::IdleCount(PoolID poolId) const {
    const auto it = objectPools.find(poolId);
    return it == objectPools.end() ? 0 : it->second.Count();
}

// Callers ask for the parent before they move or clone anything, so a missing poolParent throws
// with the objects untouched.
Transform& PoolingManager::Parent() const {
    Transform* parent = poolParent.Get();
    if (!parent) throw engine::MissingReference("PoolingManager " + GetName() + ": poolParent is not set");
    return *parent;
}

// Needed to build or grow a pool; a fetch served from a queue does not read it.
Pool::PoolingData& PoolingManager::Data() const {
    Pool::PoolingData* data = poolingData.Get();
    if (!data) throw engine::MissingReference("PoolingManager " + GetName() + ": poolingData is not set");
    return *data;
}

// Names an entry for error texts by the asset's path, or by its name when it has no path; index 2
// ends in "poolObjects[2]".
std::string PoolingManager::EntryText(std::size_t index) const {
    const Pool::PoolingData& data = Data();
    const std::string* path = engine::Resources::PathOf(data);
    return "PoolingData " + (path ? *path : data.GetName()) + ": poolObjects[" + std::to_string(index) + "]";
}

} // namespace Quorvel::Managers
