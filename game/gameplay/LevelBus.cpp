#include "game/gameplay/LevelBus.h"

#include <fmt/format.h>

#include "quorvel/core/registry/MainManager.h"

Quorvel::Managers::Events::EventManager& LevelBus(const engine::Component& who) {
    Quorvel::Managers::Events::EventManager* bus = Quorvel::Managers::MainManager::Instance()->EventManager();
    if (!bus)
        throw engine::MissingReference(
            fmt::format("{} \"{}\": the registry has no event bus", who.GetType().Name(), who.GetName()));
    return *bus;
}
