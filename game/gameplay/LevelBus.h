#pragma once
// The registry's event bus as the level's components reach it; a registry without one (its start-up
// stopped early) is engine::MissingReference naming the component that asked.

#include "engine/core/Component.h"
#include "quorvel/core/events/EventManager.h"

Quorvel::Managers::Events::EventManager& LevelBus(const engine::Component& who);
