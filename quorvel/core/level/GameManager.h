#pragma once
// GameManager: the level flow's reactions to the level events, registered by the bootstrap for the
// whole run. LevelFinish and LevelRestart load "LevelLoaderScene" again, which reloads the level by
// the stored "Level"; LevelSuccess advances "Level" and renews the play order when a pass is over;
// LevelLoaded sets the level's components up and starts the level, at once when the game settings'
// controllerType is None, else at the first OnHoldStart.

#include <cstdint>

#include "engine/core/Component.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/level/LevelList.h"

namespace Quorvel::Managers {

class GameManager : public engine::Component {
    ENGINE_OBJECT(GameManager, engine::Component, "Quorvel.Managers.GameManager")

public:
    // Registers, without auto-unregister: LoadLevel for LevelRestart and for LevelFinish, LevelSuccess,
    // LevelLoaded.
    void Initialize(Events::EventManager& bus);

    // Loads "LevelLoaderScene" beside the others, at the start of a later frame.
    void LoadLevel(Events::EventArgs* args);
    // Advances the stored "Level" past the level won, renewing the play order when a pass is over
    // (Scene::AdvanceStoredLevel with the counts of the last LevelLoaded).
    void LevelSuccess(Events::EventArgs* args);
    // From a LevelLoadedArgs: makes the level's scene active unless the manager scene's lighting is
    // kept, and keeps the counts. Then notifies the level's components and starts the level or waits
    // for the first press; a level reloaded while waiting still waits for one press only.
    void LevelLoaded(Events::EventArgs* args);
    // The first press: raises LevelStart and stops listening for presses.
    void StartGame(Events::EventArgs* args);

    // 0, 1, ..., totalLevelCount - 1.
    Scene::LevelList CreateLevelList() const;

private:
    std::int32_t tutorialLevelCount = 0;
    std::int32_t totalLevelCount = 0;
    bool shuffle = false;
};

} // namespace Quorvel::Managers
