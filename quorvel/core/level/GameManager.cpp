/*
 * Connects the level events on the bus with scene loading, stored progress and the start of play.
 * Every finish or restart goes through the loader scene and comes back as LevelLoaded, whose
 * counts are kept here because a later LevelSuccess needs them to advance the stored level. Play
 * then starts directly or through a one-shot OnHoldStart registration.
 */
#include "quorvel/core/level/GameManager.h"

#include "engine/scene/SceneManager.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/core/scene/EssentialScene.h"
#include "quorvel/core/scene/ZKBehaviour.h"

namespace Quorvel::Managers {
namespace {

using ::EventTypes;

Events::EventManager& GameBus() {
    Events::EventManager* bus = MainManager::Instance()->EventManager();
    if (!bus) throw engine::MissingReference("GameManager: the registry has no event bus");
    return *bus;
}

} // namespace

void GameManager::Initialize(Events::EventManager& bus) {
    bus.Register(EventTypes::LevelRestart, Events::EventHandler(*this, &GameManager::LoadLevel), false);
    bus.Register(EventTypes::LevelFinish, Events::EventHandler(*this, &GameManager::LoadLevel), false);
    bus.Register(EventTypes::LevelSuccess, Events::EventHandler(*this, &GameManager::LevelSuccess), false);
    bus.Register(EventTypes::LevelLoaded, Events::EventHandler(*this, &GameManager::LevelLoaded), false);
}

// Serves both finish and restart, since the stored "Level" alone decides what plays: a restart
// finds it unchanged, while a win must have advanced it through LevelSuccess before this load
// reads it.
void GameManager::LoadLevel(Events::EventArgs*) { Scene::LoadEssentialScene("LevelLoaderScene"); }

void GameManager::LevelSuccess(Events::EventArgs*) {
    Scene::AdvanceStoredLevel(totalLevelCount, tutorialLevelCount, shuffle, "GameManager");
}

void GameManager::LevelLoaded(Events::EventArgs* args) {
    MainManager& registry = *MainManager::Instance();
    if (auto* loaded = dynamic_cast<Events::LevelLoadedArgs*>(args)) {
        if (!loaded->useManagerSceneLightSettings) {
            // LevelManager records this path before it raises LevelLoaded; in template mode it is
            // the host scene's path.
            engine::Scene* scene = engine::SceneManager::GetSceneByPath(registry.LastLoadedScene());
            if (!scene)
                throw engine::MissingReference("GameManager: no loaded scene has the path '" +
                                               registry.LastLoadedScene() + "'");
            engine::SceneManager::SetActiveScene(*scene);
        }
        // Null or other args skip this block, so the counts of the earlier load stay in force.
        tutorialLevelCount = loaded->tutorialLevelCount;
        totalLevelCount = loaded->totalLevelCount;
        shuffle = loaded->shuffle;
    }

    // Comes before both ways of starting, so the components are notified before LevelStart is
    // raised.
    Game::ZKBehaviour::Initialize();

    if (registry.EditorGameSettings()->controllerType == ControllerType::None) {
        Events::EventRunner::LevelStart();
        return;
    }
    // A level reloaded before its first press still holds the registration of the earlier load.
    Events::EventManager& bus = GameBus();
    const Events::EventHandler startGame(*this, &GameManager::StartGame);
    bus.Unregister(EventTypes::OnHoldStart, startGame);
    bus.Register(EventTypes::OnHoldStart, startGame, false);
}

void GameManager::StartGame(Events::EventArgs*) {
    Events::EventRunner::LevelStart();
    // The removal relies on a fresh handler for the same object and method matching the registered
    // one.
    GameBus().Unregister(EventTypes::OnHoldStart, Events::EventHandler(*this, &GameManager::StartGame));
}

Scene::LevelList GameManager::CreateLevelList() const { return Scene::LevelList::FirstPass(totalLevelCount); }

} // namespace Quorvel::Managers
