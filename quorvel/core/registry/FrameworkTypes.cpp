/*
 * Hands the framework's authored classes to the engine's type registry from one start-up function.
 * Single classes go in as template arguments, while path generation, menus, input and movement
 * each pass a function that covers their own group. No instance is made and no state is kept here;
 * a new authored class needs a line here or a place in one of those group functions.
 */
#include "quorvel/core/registry/FrameworkTypes.h"

#include "engine/core/TypeInfo.h"
#include "quorvel/core/currency/CurrencyManager.h"
#include "quorvel/core/level/GameManager.h"
#include "quorvel/core/level/LevelManager.h"
#include "quorvel/core/prefs/PrefsManager.h"
#include "quorvel/core/registry/EditorGameSettings.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/core/registry/RegistryMembers.h"
#include "quorvel/core/scene/LevelLoader.h"
#include "quorvel/core/scene/LevelRoot.h"
#include "quorvel/core/scene/SceneLoader.h"
#include "quorvel/core/scene/SceneUnloader.h"
#include "quorvel/core/settings/SettingsManager.h"
#include "quorvel/services/analytics/SDKManager.h"
#include "quorvel/services/assets/AssetManager.h"
#include "quorvel/services/audio/AudioLibrary.h"
#include "quorvel/services/audio/AudioManager.h"
#include "quorvel/services/pool/PoolElement.h"
#include "quorvel/services/pool/PoolingData.h"
#include "quorvel/services/pool/PoolingManager.h"
#include "quorvel/input/InputTypes.h"
#include "quorvel/movement/MovementTypes.h"
#include "quorvel/pathgen/PathGenTypes.h"
#include "quorvel/ui/MenuTypes.h"
#include "quorvel/util/Triangulator.h"

namespace Quorvel {

void RegisterFrameworkTypes() {
    using namespace Quorvel::Managers;
    engine::RegisterType<MainManager>();
    // Declared at global scope, like ShopManager and MobileInputManager below, so authored files
    // name these three without a namespace prefix.
    engine::RegisterType<EditorGameSettings>();
    engine::RegisterType<ShopManager>();
    // The empty component from RegistryMembers.h, not the InputManager that MainManager starts.
    engine::RegisterType<MobileInputManager>();
    engine::RegisterType<GameManager>();
    engine::RegisterType<LevelManager>();
    // The using-directive above lets Scene::, Pool:: and Audio:: resolve inside Quorvel::Managers,
    // while Utility:: is found in the enclosing Quorvel.
    engine::RegisterType<Scene::LevelLoader>();
    engine::RegisterType<Scene::LevelRoot>();
    engine::RegisterType<Scene::SceneUnloader>();
    engine::RegisterType<Utility::SceneLoader>();
    engine::RegisterType<AssetManager>();
    engine::RegisterType<CurrencyManager>();
    engine::RegisterType<PrefsManager>();
    engine::RegisterType<SDKManager>();
    engine::RegisterType<PoolingManager>();
    engine::RegisterType<Pool::PoolingData>();
    engine::RegisterType<Pool::PoolElement>();
    // Passes the function's address, so path generation keeps its own list and additions there
    // need no change here.
    engine::RegisterModule(&RegisterPathGenTypes);
    engine::RegisterModule(&RegisterMenuTypes);
    engine::RegisterType<Utility::Triangulator::PointGizmoHandler>();
    engine::RegisterType<Utility::Triangulator::PolygonTester>();
    engine::RegisterType<SettingsManager>();
    engine::RegisterType<AudioManager>();
    engine::RegisterType<Audio::AudioLibrary>();
    engine::RegisterModule(&RegisterInputTypes);
    engine::RegisterModule(&RegisterMovementTypes);
}

} // namespace Quorvel
