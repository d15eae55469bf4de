/*
 * Turns the authored references into running services. Awake checks for the settings asset,
 * connects the callbacks through which event code reaches the bus and the currency amounts, then
 * calls Initialize, which makes one event bus, hands it to the services that take it and ends by
 * loading the scene that starts the level flow. The callbacks look the bus up on each call, so a
 * later Initialize can replace it without reconnecting them.
 */
#include "quorvel/core/registry/MainManager.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "quorvel/core/currency/CurrencyManager.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/level/GameManager.h"
#include "quorvel/core/scene/EssentialScene.h"
#include "quorvel/core/settings/SettingsManager.h"
#include "quorvel/input/InputManager.h"
#include "quorvel/movement/PathFollowerMove.h"
#include "quorvel/services/analytics/SDKManager.h"
#include "quorvel/services/assets/AssetManager.h"
#include "quorvel/services/audio/AudioManager.h"
#include "quorvel/services/pool/PoolingManager.h"
#include "quorvel/services/timers/BackgroundPause.h"
#include "quorvel/ui/currency/CurrencyDrop.h"
#include "quorvel/ui/menu/MenuManager.h"

namespace Quorvel::Managers {
namespace {

// Checks a reference at the moment it is used, so an unset one stops the caller there with an
// error naming `field`.
template <class T>
T& Required(const engine::Ref<T>& reference, const char* field) {
    T* target = reference.Get();
    if (!target)
        throw engine::MissingReference(std::string("MainManager.Initialize: the reference '") + field + "' is not set");
    return *target;
}

// Read afresh on each call because Initialize replaces the bus; null until the first one is made.
Events::EventManager* CurrentBus() { return MainManager::Instance()->EventManager(); }

std::int32_t CurrencyAmount(std::int32_t currencyId) {
    return Required(MainManager::Instance()->CurrencyManager(), "currencyManager").At(currencyId).currencyAmount;
}

} // namespace

void MainManager::Bind(engine::TypeBuilder<MainManager>& type) {
    type.Field("editorGameSettings", &MainManager::editorGameSettings)
        .Field("gameManager", &MainManager::gameManager)
        .Field("inputManager", &MainManager::inputManager)
        .Field("currencyManager", &MainManager::currencyManager)
        .Field("assetManager", &MainManager::assetManager)
        .Field("shopManager", &MainManager::shopManager)
        .Field("sdkManager", &MainManager::sdkManager)
        .Field("settingsManager", &MainManager::settingsManager)
        .Field("poolingManager", &MainManager::poolingManager)
        .Field("audioManager", &MainManager::audioManager)
        .Field("currencyDropManager", &MainManager::currencyDropManager)
        .Method("Initialize", &MainManager::Initialize);
}

MainManager::MainManager() : remoteConfigManager(std::make_unique<Utility::RemoteConfigManager>()) {}

// Defined here because the header only forward-declares BackgroundPause, and unique_ptr needs the
// complete type to delete it.
MainManager::~MainManager() = default;

void MainManager::Awake() {
    const std::vector<::EditorGameSettings*> settings = engine::Resources::LoadAll<::EditorGameSettings>("Managers");
    if (settings.empty())
        throw std::out_of_range("MainManager: the resource folder \"Managers\" holds no EditorGameSettings asset");
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetVSyncCount(0);
    Events::EventRunner::Connect({&CurrentBus, &CurrencyAmount});
    // The lambda fetches the bus when called, as none exists yet. The member is declared after
    // eventManager, so it is destroyed before the bus.
    backgroundPause = std::make_unique<BackgroundPause>(engine::App::Current(), [this] { return EventManager(); });
    Initialize();
}

void MainManager::Initialize() {
    Required(assetManager, "assetManager").Initialize();

    eventManager = std::make_unique<Events::EventManager>();
    eventManager->Initialize();
    Events::EventManager& bus = *eventManager;
    // May find nothing, which matters only at the menu step: currency and settings are then
    // already set up, and the throw leaves analytics and everything after it undone.
    menuManager = engine::World::Current().FindObjectOfType<Managers::MenuManager>();

    Required(currencyManager, "currencyManager").Initialize(bus);
    Managers::SettingsManager& settings = Required(settingsManager, "settingsManager");
    settings.Initialize(bus);
    Required(menuManager, "menuManager").Initialize(*this);
    Required(sdkManager, "sdkManager").Initialize(bus);
    Required(poolingManager, "poolingManager").Initialize(bus);
    // Takes the settings as well as the bus, so it must come after settings.Initialize.
    Required(audioManager, "audioManager").Initialize(bus, settings);
    Required(gameManager, "gameManager").Initialize(bus);
    Required(inputManager, "inputManager").Initialize();

    Scene::LoadEssentialScene("LevelLoaderScene");
}

void MainManager::UnloadScene(std::string sceneName) { StartRoutine(UnloadSceneRoutine(std::move(sceneName))); }

// Takes the name by value: the coroutine outlives the call, and a reference could dangle during
// the wait.
engine::Routine MainManager::UnloadSceneRoutine(std::string sceneName) {
    co_await engine::WaitForSeconds{1.0f};
    engine::SceneManager::UnloadScene(sceneName);
}

} // namespace Quorvel::Managers
