/*
 * LevelBus turns a missing bus into an exception that names the asking component. RunRegistrations
 * builds on it, recording what it registers so that its destructor can take the same handlers off
 * again.
 */
#include "game/gameplay/LevelBus.h"

#include <fmt/format.h>

#include "quorvel/core/events/EventRunner.h"

Quorvel::Managers::Events::EventManager& LevelBus(const engine::Component& who) {
    Quorvel::Managers::Events::EventManager* bus = Quorvel::Managers::Events::EventRunner::CurrentBus();
    if (!bus)
        throw engine::MissingReference(
            fmt::format("{} \"{}\": the registry has no event bus", who.GetType().Name(), who.GetName()));
    return *bus;
}

RunRegistrations::~RunRegistrations() {
    // When the bus has gone first there is nothing to unregister from, so the list is simply
    // dropped.
    if (Quorvel::Managers::Events::EventManager* bus = bus_.Get())
        for (const auto& [type, handler] : handlers_) bus->Unregister(type, handler);
}

void RunRegistrations::Add(const engine::Component& owner, EventTypes type,
                           Quorvel::Managers::Events::EventHandler handler) {
    Quorvel::Managers::Events::EventManager& bus = LevelBus(owner);
    bus_ = &bus;
    // Registered before it is stored, because the next line moves `handler` away.
    bus.Register(type, handler, false);
    handlers_.emplace_back(type, std::move(handler));
}
