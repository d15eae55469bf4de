#pragma once
// The check every level of the game must pass before it starts (see LevelChecks.h): a level with a
// runner lets it run, and has a final finish line the runner crosses wherever across the road the
// player steers, so that no level can leave the runner standing at its start or at the end of its road.
// The runner's PathFollower, its movement and its PathDetector are enabled. The line is an enabled
// FinishController with `end` set, on an active object with an enabled trigger collider, across one
// of the level's paths within the runner's sideways band; the runner carries a collider tagged
// "Player" that moves with a body, which is what the line hears. A level without a runner has nothing
// to check.

#include <string>

namespace engine {
class Scene;
}

// Why the level in `level` cannot be won, or empty when it can.
std::string CheckFinalFinish(engine::Scene& level);

// Adds the check to the level flow's checks; safe to call more than once.
void RegisterFinishCheck();
