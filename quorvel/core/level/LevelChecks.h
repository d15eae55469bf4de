#pragma once
// LevelChecks: what a loaded level must have before it may start, checked by the level flow each time
// a level has loaded. A level that fails a check is refused, with the reason in the log, and the flow
// goes on to the next level that can be played. The framework checks only that the level loaded; a
// game adds what its own levels need (a finish line the runner reaches, ...).
//
//     Quorvel::Managers::SetLevelCheck("final finish", [](engine::Scene& level) -> std::string {
//         return HasFinish(level) ? "" : "it has no final finish line";
//     });

#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace Quorvel::Managers {

// Why the loaded level in `level` (its scene; in template mode the host scene with the level's copy
// in it) cannot be played, in words that follow "cannot be played: "; empty when it can.
using LevelCheck = std::function<std::string(engine::Scene& level)>;

// Adds the check under `name`, or replaces the one of that name; checks run in the order their names
// were first added.
void SetLevelCheck(const std::string& name, LevelCheck check);
// The first reason a check gives against the level, or empty. A check that throws counts as a
// refusal, with what it threw as the reason.
std::string CheckLevel(engine::Scene& level);

} // namespace Quorvel::Managers
