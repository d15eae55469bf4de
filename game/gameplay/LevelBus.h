#pragma once
// The event bus as the level's components reach it: the one the event shortcuts raise on, which in the
// game is the registry's (a demo may connect its own). None (a registry whose start-up stopped early,
// or no registry at all) is engine::MissingReference naming the component that asked.

#include "engine/core/Component.h"
#include "quorvel/core/events/EventManager.h"

Quorvel::Managers::Events::EventManager& LevelBus(const engine::Component& who);
