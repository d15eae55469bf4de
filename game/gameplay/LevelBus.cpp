/*
 * Asks EventRunner for its current bus on each call and turns a null one into an exception, so
 * callers get a reference they need not test.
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
