/*
 * Turns the stored level into an index into the authored scene list and loads that scene.
 */
#include "quorvel/core/scene/SceneLoader.h"

#include <stdexcept>

#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "quorvel/core/level/LevelList.h"

namespace Quorvel::Utility {

void SceneLoader::Bind(engine::TypeBuilder<SceneLoader>& type) { type.Field("sceneNames", &SceneLoader::sceneNames); }

void SceneLoader::Start() {
    if (sceneNames.empty()) throw std::out_of_range("SceneLoader: 'sceneNames' is empty; there is no scene to load");
    std::size_t index = 0;
    // With 3 names, a stored level of 7 gives 7 % 3 = 1, the second name. The check above also
    // rules out a modulo by zero.
    if (engine::Prefs::HasKey("Level"))
        index = static_cast<std::size_t>(Managers::Scene::StoredLevel()) % sceneNames.size();
    engine::SceneManager::LoadScene(sceneNames[index], engine::LoadSceneMode::Single);
}

} // namespace Quorvel::Utility
