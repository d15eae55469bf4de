#pragma once
// PoolElement: the component every pooled object carries. It knows its pool and the pool manager that
// made it, goes back to that manager's queue when it is deactivated (if its entry says so), and tells
// the manager when it is moved under another parent, so that the level-end reset can bring it home.
// Once the application quits it no longer reaches the manager.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "quorvel/services/pool/PoolID.h"

namespace Quorvel::Managers {
class PoolingManager;
}

namespace Quorvel::Managers::Pool {

class PoolElement : public engine::Component {
    ENGINE_OBJECT(PoolElement, engine::Component, "Quorvel.Managers.Pool.PoolElement")

public:
    static void Bind(engine::TypeBuilder<PoolElement>& type);

    PoolID poolId = PoolID::Currency;
    // Copied from the pool entry when the pool manager makes the object.
    bool goBackOnDisable = false;
    // Set when the application quits.
    bool isApplicationQuitting = false;

    PoolID PoolId() const { return poolId; }
    void PoolId(PoolID value) { poolId = value; }

    void Initialize(bool gBackOnDisable, PoolID poolId);
    // Hands its object back to its pool manager's queue (see PoolingManager::GoBackToPool). An element
    // that no pool manager made throws engine::MissingReference.
    void GoBackToPool();
    // Deactivates its own object; for delayed calls by name and animation events.
    void Deactivator();

    // The pool manager that made this object, or none.
    PoolingManager* Manager() const { return manager_.Get(); }

    void OnDisable() override;
    void OnApplicationQuit() override;
    void OnTransformParentChanged() override;

private:
    friend class Managers::PoolingManager;

    engine::Ref<PoolingManager> manager_;
};

} // namespace Quorvel::Managers::Pool
