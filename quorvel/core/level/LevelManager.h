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
// A level that cannot be played (its scene or template does not load, or it fails a check of
// LevelChecks.h once loaded) is refused with an error naming it, and the stored "Level" moves past
// it as a win would, to the next level that can be played; a level refused once is passed over for
// the rest of the run. When every level has been refused the stored progress is put back as it was,
// the error says so, and so does a notice on the screen.
//
//     { "type": "Quorvel.Managers.LevelManager", "fields": { "levelType": "Scene",
//         "scenes": [{ "scenePath": "scenes/levels/Level1.scene" }], "loopStartIndex": 1 } }

#include <cstdint>
#include <optional>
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
    // an error and loads nothing; a level that cannot be played is passed over, as above.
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
    // The asset's path, or its name when it was made in code.
    std::string AssetLabel() const;
    // "level 'Level2' (scenes/levels/Level2.scene)": the content entry at `index`, for messages.
    std::string Describe(int index) const;
    bool IsRefused(int index) const;
    // Removes the previous level and loads content entry `index`.
    void LoadChosen(int index);
    void SceneLoaded(int index);
    void TemplateLoaded(int index);
    // Logs why entry `index` cannot be played, takes away what of it loaded and goes on to the next.
    void Refuse(int index, const std::string& reason);
    // Moves the stored "Level" on until it names a level not refused, and loads that one.
    void SkipRefused();
    void NoLevelCanBePlayed();
    void RaiseLevelLoaded(bool sceneMode);

    bool isRandomAfterFinish = false;
    std::int32_t loopStartIndex = 0;
    std::int32_t levelId = 0;
    Scene::LevelList levelList;
    engine::Ref<Scene::LevelLoader> levelLoader;
    // Content entries refused this run.
    std::vector<bool> refused;
    // The stored progress from before the levels now being passed over, put back when none can be
    // played; unset while no level is being passed over.
    struct StoredProgress {
        std::int32_t level;
        bool hasOrder;
        std::string order;
    };
    std::optional<StoredProgress> beforeSkipping;
};

// Lets authored files name the values; safe to call more than once.
void RegisterLevelTypes();

} // namespace Quorvel::Managers
