#include "quorvel/core/level/GameManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/core/scene/ZKBehaviour.h"
#include "quorvel/util/ListExtension.h"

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

void GameManager::LoadLevel(Events::EventArgs*) {
    engine::SceneManager::LoadScene("LevelLoaderScene", engine::LoadSceneMode::Additive);
}

void GameManager::LevelSuccess(Events::EventArgs*) {
    const std::int64_t level =
        std::min<std::int64_t>(std::int64_t{Scene::StoredLevel()} + 1, std::numeric_limits<std::int32_t>::max());
    engine::Prefs::SetInt("Level", static_cast<std::int32_t>(level));

    Scene::LevelList stored;
    std::string error = "it is not stored";
    if (!engine::Prefs::HasKey("LevelList") ||
        !Scene::LevelList::TryParse(engine::Prefs::GetString("LevelList"), stored, error)) {
        engine::Log::Warning("GameManager: the stored \"LevelList\" is unusable (" + error +
                             "); the first-pass order is rebuilt");
        stored = CreateLevelList();
        engine::Prefs::SetString("LevelList", stored.ToJson());
    }

    const std::int64_t count = static_cast<std::int64_t>(stored.levels.size());
    const std::int64_t sinceFirstPass = level - totalLevelCount;
    const bool renew = count == 0 ? sinceFirstPass == 0
                                  : level == count || (level >= 1 && sinceFirstPass % count == 0);
    if (!renew) return;

    Scene::LevelList renewed = CreateLevelList();
    // A tutorial count that takes every level would store an order no level can be chosen from.
    std::size_t tutorials = static_cast<std::size_t>(std::max(tutorialLevelCount, 0));
    if (tutorials >= renewed.levels.size()) tutorials = 0;
    renewed.levels.erase(renewed.levels.begin(), renewed.levels.begin() + static_cast<std::ptrdiff_t>(tutorials));
    if (shuffle) Extensions::ListExtension::Shuffle(renewed.levels);
    // The new order must not open with the level just won: the player would meet it twice running.
    const std::int64_t n = static_cast<std::int64_t>(renewed.levels.size());
    if (count > 0 && n > 1 && totalLevelCount > 0) {
        const auto levelOf = [this](std::int64_t entry) { return ((entry % totalLevelCount) + totalLevelCount) % totalLevelCount; };
        const std::int64_t won = levelOf(stored.levels[static_cast<std::size_t>((level - 1) % count)]);
        const auto next = static_cast<std::size_t>(level % n);
        if (levelOf(renewed.levels[next]) == won)
            std::swap(renewed.levels[next], renewed.levels[static_cast<std::size_t>((level + 1) % n)]);
    }
    engine::Prefs::SetString("LevelList", renewed.ToJson());
}

void GameManager::LevelLoaded(Events::EventArgs* args) {
    MainManager& registry = *MainManager::Instance();
    if (auto* loaded = dynamic_cast<Events::LevelLoadedArgs*>(args)) {
        if (!loaded->useManagerSceneLightSettings) {
            engine::Scene* scene = engine::SceneManager::GetSceneByPath(registry.LastLoadedScene());
            if (!scene)
                throw engine::MissingReference("GameManager: no loaded scene has the path '" +
                                               registry.LastLoadedScene() + "'");
            engine::SceneManager::SetActiveScene(*scene);
        }
        tutorialLevelCount = loaded->tutorialLevelCount;
        totalLevelCount = loaded->totalLevelCount;
        shuffle = loaded->shuffle;
    }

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
    GameBus().Unregister(EventTypes::OnHoldStart, Events::EventHandler(*this, &GameManager::StartGame));
}

Scene::LevelList GameManager::CreateLevelList() const {
    Scene::LevelList list;
    for (std::int32_t i = 0; i < totalLevelCount; ++i) list.levels.push_back(i);
    return list;
}

} // namespace Quorvel::Managers
