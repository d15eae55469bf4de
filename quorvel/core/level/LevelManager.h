#pragma once
// LevelManager: the level content (level scenes, or level templates cloned into one host scene) and
// the play order. Each time "LevelLoaderScene" comes in, its loader runs Initialize, which reads the
// stored level number and play order, removes the previous level and loads the chosen one; when it
// is there, LevelLoaded is raised.
//
// Levels are numbered from 0 in authored order and played once in that order; after that the game
// loops over the levels from loopStartIndex on (GameManager renews the order, shuffled when
// isRandomAfterFinish is set). The level for "Level" L is entry levels[L mod count] mod N of the
// content.
//
//     { "type": "Quorvel.Managers.LevelManager", "fields": { "levelType": "Scene",
//         "scenes": [{ "scenePath": "scenes/levels/Level1.scene" }], "loopStartIndex": 1 } }

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/DataAsset.h"
#include "quorvel/core/level/LevelList.h"
#include "quorvel/core/scene/SceneReference.h"

namespace Quorvel::Managers {

namespace Scene {
class LevelLoader;
}

enum class LevelTypes : std::int32_t { None = 0, Scene = 1, Template = 2 };

class LevelManager : public engine::DataAsset {
    ENGINE_OBJECT(LevelManager, engine::DataAsset, "Quorvel.Managers.LevelManager")

public:
    static void Bind(engine::TypeBuilder<LevelManager>& type);

    LevelTypes levelType = LevelTypes::None;
    // The levels in template mode, and the scene they are cloned into.
    std::vector<engine::Ref<engine::SceneObject>> levelTemplates;
    Utility::SceneReference templateLevelScene;
    // Kept for the asset's stored form; nothing reads it.
    Utility::SceneReference managerScene;
    // The levels in scene mode.
    std::vector<Utility::SceneReference> scenes;
    // When false the level's scene becomes the active scene once loaded.
    bool useManagerSceneLightingSettings = false;

    // Reads "Level" and "LevelList" and loads the chosen level. A stored order that is not of the
    // stored form, or holds a negative entry, is rebuilt as the first-pass order with a warning; so is
    // one whose count no longer matches the content while the player is still in the first pass.
    void Initialize();
    // The first-pass order 0 ... N - 1 (empty for LevelTypes::None), stored under "LevelList".
    void CreateLevelList();
    // Removes the previous level and loads the one chosen by LevelId through the newest level loader,
    // which then removes its own scene. When no level can be chosen (empty order or content) it logs
    // an error and loads nothing.
    void LoadLevel();

    // The scene name in a build path: what stands after the last "/" and before the last "." after
    // it; the whole rest when it has no ".".
    static std::string NameFromPath(std::string_view buildPath);
    // The content index for `levelId` in the play order `levels` over `levelCount` levels, or -1 when
    // the order or the content is empty.
    static int ChooseLevel(const std::vector<std::int32_t>& levels, std::int32_t levelId, std::int32_t levelCount);

    std::int32_t LevelId() const { return levelId; }
    LevelTypes LevelType() const { return levelType; }

private:
    std::int32_t LevelCount() const;
    // loopStartIndex, or 0 with an error naming the asset when it would leave no level to loop over.
    std::int32_t TutorialLevelCount() const;
    void SceneLoaded();
    void TemplateLoaded();
    void RaiseLevelLoaded(bool sceneMode);

    bool isRandomAfterFinish = false;
    std::int32_t loopStartIndex = 0;
    std::int32_t levelId = 0;
    Scene::LevelList levelList;
    engine::Ref<Scene::LevelLoader> levelLoader;
};

// Lets authored files name the values; safe to call more than once.
void RegisterLevelTypes();

} // namespace Quorvel::Managers
