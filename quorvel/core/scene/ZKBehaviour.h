#pragma once
// ZKBehaviour: the base of a level's components that set themselves up once the whole level is
// present. When a level has loaded, the level flow calls Initialize, which finds every ZKBehaviour in
// the loaded scenes and notifies them in ascending priority, so a component can rely on every
// component of lower priority having finished its own set-up. Components use the notification to
// find their collaborators and to register on the bus with auto-unregister, so their handlers go
// with their level.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Quorvel::Managers::Game {

class ZKBehaviour : public engine::Component {
    ENGINE_OBJECT(ZKBehaviour, engine::Component, "Quorvel.Managers.Game.ZKBehaviour")

public:
    static void Bind(engine::TypeBuilder<ZKBehaviour>& type);

    // Lower values are notified first; equal values in hierarchy order.
    std::int32_t priorityLevel = 0;

    // Finds every ZKBehaviour of the loaded scenes, inactive objects and disabled components included,
    // and calls OnSceneLoadComplete on each in priority order. An exception from one ends the pass:
    // the components after it are not notified, and it reaches the caller.
    static void Initialize();
    // Switches the line "Initializing :... <component>-Priority:<priority>" before each notification.
    static void setLog(bool logOn);

    // The level is present: every component of lower priority has run its own.
    virtual void OnSceneLoadComplete() = 0;

private:
    // The components found by the last Initialize, in notification order.
    static std::vector<engine::Ref<ZKBehaviour>> SceneComponents;
    static bool LoggingOn;
};

// Orders by priorityLevel: 1 when x's is greater, -1 when smaller, 0 when equal.
class ZKBehaviourComparer {
public:
    int Compare(const ZKBehaviour& x, const ZKBehaviour& y) const;
};

} // namespace Quorvel::Managers::Game
