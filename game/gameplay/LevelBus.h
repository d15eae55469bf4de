#pragma once
// The event bus as the level's components reach it: the one the event shortcuts raise on, which in the
// game is the registry's (a demo may connect its own). None (a registry whose start-up stopped early,
// or no registry at all) is engine::MissingReference naming the component that asked.

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "quorvel/core/events/EventManager.h"

Quorvel::Managers::Events::EventManager& LevelBus(const engine::Component& who);

// Handlers a component of the manager scene keeps on that bus for the whole run (no auto-unregister),
// taken off again when this goes with its component, so that a bus that outlives it never holds them.
class RunRegistrations {
public:
    RunRegistrations() = default;
    RunRegistrations(const RunRegistrations&) = delete;
    RunRegistrations& operator=(const RunRegistrations&) = delete;
    ~RunRegistrations();

    // Registers `handler` for `type` on the bus `owner` reaches (LevelBus).
    void Add(const engine::Component& owner, EventTypes type, Quorvel::Managers::Events::EventHandler handler);

private:
    engine::Ref<Quorvel::Managers::Events::EventManager> bus_;
    std::vector<std::pair<EventTypes, Quorvel::Managers::Events::EventHandler>> handlers_;
};
