#pragma once
// The kinds of event the bus carries. The values are part of authored data and of the bus's table,
// so they never change; a new kind goes at the end.

#include <cstdint>
#include <string>

enum class EventTypes : std::int32_t {
    LevelStart = 0,
    LevelFail = 1,
    LevelSuccess = 2,
    LevelFinish = 3,
    LevelRestart = 4,
    LoadSceneStart = 5,
    LoadSceneFinish = 6,
    ProgressChange = 7,
    VibrationChange = 8,
    CurrencyEarned = 9,
    CurrencySpent = 10,
    BoughtItem = 11,
    LevelLoaded = 12,
    OnStationary = 13,
    OnHoldStart = 14,
    OnHoldFinish = 15,
    OnPause = 16,
    OnResume = 17,
    OnRestartClick = 18,
    PassedScore = 19,
};

namespace Quorvel::Managers::Events {

// How many kinds there are; every value from 0 below this is a kind.
inline constexpr std::int32_t kEventTypeCount = 20;

// The kind's name as written above ("LevelStart"), or "EventTypes(<value>)" for a value that is none.
std::string EventTypeName(EventTypes type);

} // namespace Quorvel::Managers::Events
