#pragma once
// MainManager: starts the game and then serves as its service registry. It sits in "ManagerScene"
// with authored references to the services; when it is created it checks that the game settings
// asset is in the resource folder "Managers", fixes the frame rate at 60 without vertical sync, and
// runs Initialize. Everything else reaches the services through MainManager::Instance().
//
// Initialize sets the services up in a fixed order, which is also the order in which their handlers
// react to each event: asset catalogue, a new event bus, the menu manager found in the scenes,
// currency, settings, menus, analytics, pools, audio, level flow, input; then
// "LevelLoaderScene" is loaded beside the manager scene, and that loads the first level. A reference
// that is not set stops the sequence at the step that needs it, with engine::MissingReference naming
// the field; the steps after it do not run.
//
// From its creation on, the game pauses while the app is in the background (BackgroundPause), raising
// OnPause and OnResume on the bus of the last Initialize.

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Routine.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/registry/EditorGameSettings.h"
#include "quorvel/core/registry/RegistryMembers.h"
#include "quorvel/core/registry/SceneSingleton.h"

class PathFollowerMove;

namespace Quorvel::Managers {

class AssetManager;
class AudioManager;
class BackgroundPause;
class CurrencyDropManager;
class CurrencyManager;
class GameManager;
class InputManager;
class MenuManager;
class PoolingManager;
class SDKManager;
class SettingsManager;

class MainManager : public Utility::SceneSingleton<MainManager> {
    ENGINE_OBJECT(MainManager, Utility::SceneSingleton<MainManager>, "Quorvel.Managers.MainManager")

public:
    static void Bind(engine::TypeBuilder<MainManager>& type);

    MainManager();
    ~MainManager() override;

    // Checks for the settings asset, sets the frame rate, then runs Initialize. Without an
    // EditorGameSettings in "Managers" it throws std::out_of_range and nothing else runs.
    void Awake() override;

    // The start-up sequence. It has no guard: a second run makes a new bus (handlers on the old one
    // are no longer reached) and initialises every service again, each deciding whether to repeat.
    void Initialize();
    // Unloads the scene of that name, without waiting for frames, one second of game time from now.
    void UnloadScene(std::string sceneName);

    // The authored references; a Ref reads as none while a reference is not set.
    engine::Ref<::EditorGameSettings> EditorGameSettings() const { return editorGameSettings; }
    engine::Ref<Managers::GameManager> GameManager() const { return gameManager; }
    engine::Ref<Managers::CurrencyManager> CurrencyManager() const { return currencyManager; }
    engine::Ref<Managers::AssetManager> AssetManager() const { return assetManager; }
    engine::Ref<::ShopManager> ShopManager() const { return shopManager; }
    engine::Ref<Managers::SDKManager> SdkManager() const { return sdkManager; }
    engine::Ref<Managers::SettingsManager> SettingsManager() const { return settingsManager; }
    engine::Ref<Managers::PoolingManager> PoolingManager() const { return poolingManager; }
    engine::Ref<Managers::AudioManager> AudioManager() const { return audioManager; }
    engine::Ref<Managers::CurrencyDropManager> CurrencyDropManager() const { return currencyDropManager; }
    // The active menu manager Initialize found in the loaded scenes; none before that, or when none was.
    engine::Ref<Managers::MenuManager> MenuManager() const { return menuManager; }
    void SetMenuManager(engine::Ref<Managers::MenuManager> menu) { menuManager = menu; }
    // The bus of the last Initialize; none before its second step has run.
    Events::EventManager* EventManager() const { return eventManager.get(); }
    Utility::RemoteConfigManager& RemoteConfigManager() const { return *remoteConfigManager; }

    // The level flow's record of what it loaded: the path of the level scene (in template mode the
    // host scene), and the object cloned from the current level template.
    const std::string& LastLoadedScene() const { return lastLoadedScene; }
    void SetLastLoadedScene(std::string path) { lastLoadedScene = std::move(path); }
    engine::Ref<engine::SceneObject> LastLoadedSceneTemplate() const { return lastLoadedSceneTemplate; }
    void SetLastLoadedSceneTemplate(engine::SceneObject* object) { lastLoadedSceneTemplate = object; }

    // The player's movement, which stores itself here before its first frame; none without a player.
    engine::Ref<::PathFollowerMove> Player;

private:
    engine::Routine UnloadSceneRoutine(std::string sceneName);

    engine::Ref<::EditorGameSettings> editorGameSettings;
    engine::Ref<Managers::GameManager> gameManager;
    engine::Ref<Managers::InputManager> inputManager;
    engine::Ref<Managers::CurrencyManager> currencyManager;
    engine::Ref<Managers::AssetManager> assetManager;
    engine::Ref<::ShopManager> shopManager;
    engine::Ref<Managers::SDKManager> sdkManager;
    engine::Ref<Managers::SettingsManager> settingsManager;
    engine::Ref<Managers::PoolingManager> poolingManager;
    engine::Ref<Managers::AudioManager> audioManager;
    engine::Ref<Managers::CurrencyDropManager> currencyDropManager;
    engine::Ref<Managers::MenuManager> menuManager;
    std::unique_ptr<Events::EventManager> eventManager;
    std::unique_ptr<::UtilityManager> utilityManager;
    std::unique_ptr<Utility::RemoteConfigManager> remoteConfigManager;
    std::unique_ptr<BackgroundPause> backgroundPause;
    std::string lastLoadedScene;
    engine::Ref<engine::SceneObject> lastLoadedSceneTemplate;
};

} // namespace Quorvel::Managers
