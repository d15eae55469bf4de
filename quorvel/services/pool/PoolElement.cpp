/*
 * Passes an object's return and its parent changes on to the manager that made it; OnDisable goes
 * through GoBackToPool too, so the check for a missing manager sits in one place.
 */
#include "quorvel/services/pool/PoolElement.h"

#include "quorvel/services/pool/PoolingManager.h"

namespace Quorvel::Managers::Pool {

void PoolElement::Bind(engine::TypeBuilder<PoolElement>& type) {
    RegisterPoolIDNames();
    type.Field("poolId", &PoolElement::poolId)
        .Field("goBackOnDisable", &PoolElement::goBackOnDisable)
        .Method("GoBackToPool", &PoolElement::GoBackToPool)
        .Method("Deactivator", &PoolElement::Deactivator);
}

void PoolElement::Initialize(bool gBackOnDisable, PoolID id) {
    goBackOnDisable = gBackOnDisable;
    poolId = id;
}

void PoolElement::GoBackToPool() {
    PoolingManager* manager = manager_.Get();
    if (!manager) throw engine::MissingReference("PoolElement " + GetName() + " belongs to no pool manager");
    manager->GoBackToPool(*this);
}

void PoolElement::Deactivator() { GetSceneObject().SetActive(false); }

void PoolElement::OnDisable() {
    // The quit flag is tested first, so objects disabled during shutdown do not call a manager
    // that may already be going away.
    if (!isApplicationQuitting && goBackOnDisable) GoBackToPool();
}

void PoolElement::OnApplicationQuit() { isApplicationQuitting = true; }

void PoolElement::OnTransformParentChanged() {
    PoolingManager* manager = manager_.Get();
    // A move to poolParent is the trip home and is not reported; otherwise ResetPool's own
    // reparenting would report each element again.
    if (manager && GetTransform().GetParent() != manager->poolParent.Get()) manager->PoolElementParentChanged(*this);
}

} // namespace Quorvel::Managers::Pool
