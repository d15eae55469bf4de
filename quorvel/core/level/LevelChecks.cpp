/*
 * Keeps an ordered list of named level checks for the whole program and runs them against a loaded
 * level until one objects.
 */
#include "quorvel/core/level/LevelChecks.h"

#include <exception>
#include <utility>
#include <vector>

namespace Quorvel::Managers {
namespace {

std::vector<std::pair<std::string, LevelCheck>>& Checks() {
    // Built on first use, so a check can be added even during static initialization.
    static std::vector<std::pair<std::string, LevelCheck>> checks;
    return checks;
}

} // namespace

void SetLevelCheck(const std::string& name, LevelCheck check) {
    for (auto& [known, existing] : Checks())
        if (known == name) {
            // Assigned in place, so the replacement keeps the old check's position in the order.
            existing = std::move(check);
            return;
        }
    Checks().emplace_back(name, std::move(check));
}

std::string CheckLevel(engine::Scene& level) {
    for (const auto& [name, check] : Checks()) {
        std::string reason;
        try {
            reason = check(level);
        } catch (const std::exception& error) {
            reason = "checking its " + name + " failed: " + error.what();
        }
        if (!reason.empty()) return reason;
    }
    return {};
}

} // namespace Quorvel::Managers
