#pragma once
// SDKManager: connects the game to the analytics and social services; one per game, a scene singleton.
// When it is created it starts the social service and then the analytics service; Initialize
// registers the level-progression reports on the bus for the whole run. The level of each report is
// the stored "Level": LevelStart carries it, and LevelSuccess and LevelFail arrive before the level
// flow advances it, so every report names the level being played.

#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/registry/SceneSingleton.h"

namespace Quorvel::Managers {

class SDKManager : public Utility::SceneSingleton<SDKManager> {
    ENGINE_OBJECT(SDKManager, Utility::SceneSingleton<SDKManager>, "Quorvel.Managers.SDKManager")

public:
    // Written to the log when the social service does not come up.
    static constexpr const char* kSocialInitFailed = "Failed to initialise the social SDK";

    bool isInitialized = false;

    // Registers LogLevelStartEvent for LevelStart, LogLevelFailEvent for LevelFail and
    // LogLevelCompleteEvent for LevelSuccess on `bus`, without auto-unregister. A second call does
    // nothing.
    void Initialize(Events::EventManager& bus);

    // One progression event each, identified by the level number as decimal text: LevelStart's IntArgs
    // value, or the stored "Level" for an event that carries none.
    void LogLevelStartEvent(Events::EventArgs* levelNumber);
    void LogLevelFailEvent(Events::EventArgs* levelNumber);
    void LogLevelCompleteEvent(Events::EventArgs* levelNumber);

    void Awake() override;

private:
    static void StartSocial();
    static void InitCallback();
    static void OnHideApp(bool isGameShown);
};

} // namespace Quorvel::Managers
