/*
 * Turns an event kind into text by using its value as an index into a fixed table, with the bare
 * number as fallback.
 */
#include "quorvel/core/events/EventTypes.h"

#include <array>

namespace Quorvel::Managers::Events {

std::string EventTypeName(EventTypes type) {
    // Order must follow the enumerator values: CurrencyEarned is 9 and stands tenth. A raised
    // count without a new name would leave a null entry.
    static constexpr std::array<const char*, kEventTypeCount> kNames = {
        "LevelStart",     "LevelFail",       "LevelSuccess",   "LevelFinish",     "LevelRestart",
        "LoadSceneStart", "LoadSceneFinish", "ProgressChange", "VibrationChange", "CurrencyEarned",
        "CurrencySpent",  "BoughtItem",      "LevelLoaded",    "OnStationary",    "OnHoldStart",
        "OnHoldFinish",   "OnPause",         "OnResume",       "OnRestartClick",  "PassedScore",
    };
    const auto index = static_cast<std::int32_t>(type);
    if (index >= 0 && index < kEventTypeCount) return kNames[static_cast<std::size_t>(index)];
    return "EventTypes(" + std::to_string(index) + ")";
}

} // namespace Quorvel::Managers::Events
