/*
 * Picks a level from the stored number and play order, loads it through the level loader and
 * announces it on the bus. Initialize settles the order, LoadLevel picks the index and LoadChosen
 * starts a load whose callbacks lead to SceneLoaded, TemplateLoaded or Refuse. Refuse and
 * SkipRefused lead back to LoadChosen until a level passes its checks or none is left. The
 * registry's last scene path and template clone tell the next load what to take away, while the
 * refused flags and the saved progress carry over from one callback to the next.
 */
#include "quorvel/core/level/LevelManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/level/LevelChecks.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/core/scene/LevelLoader.h"
#include "quorvel/core/scene/LevelRoot.h"
#include "quorvel/ui/widgets/ScreenNotice.h"

namespace Quorvel::Managers {
namespace {

Events::EventManager& LevelBus() {
    Events::EventManager* bus = MainManager::Instance()->EventManager();
    if (!bus) throw engine::MissingReference("LevelManager: the registry has no event bus");
    return *bus;
}

} // namespace

void RegisterLevelTypes() {
    engine::RegisterEnum<LevelTypes>(
        {{"None", LevelTypes::None}, {"Scene", LevelTypes::Scene}, {"Template", LevelTypes::Template}});
}

void LevelManager::Bind(engine::TypeBuilder<LevelManager>& type) {
    // The value names are registered before the levelType field that uses them is bound.
    RegisterLevelTypes();
    type.Field("levelType", &LevelManager::levelType)
        .Field("levelTemplates", &LevelManager::levelTemplates)
        .Field("templateLevelScene", &LevelManager::templateLevelScene)
        .Field("managerScene", &LevelManager::managerScene)
        .Field("scenes", &LevelManager::scenes)
        .Field("useManagerSceneLightingSettings", &LevelManager::useManagerSceneLightingSettings)
        .Field("isRandomAfterFinish", &LevelManager::isRandomAfterFinish)
        .Field("loopStartIndex", &LevelManager::loopStartIndex)
        .Field("levelList", &LevelManager::levelList);
}

// The 0 for LevelTypes::None makes ChooseLevel answer -1, so that type ends in LoadLevel's error
// branch before any content is indexed.
std::int32_t LevelManager::LevelCount() const {
    switch (levelType) {
        case LevelTypes::Scene: return static_cast<std::int32_t>(scenes.size());
        case LevelTypes::Template: return static_cast<std::int32_t>(levelTemplates.size());
        case LevelTypes::None: break;
    }
    return 0;
}

void LevelManager::Initialize() {
    levelId = Scene::StoredLevel();
    if (engine::Prefs::HasKey("LevelList")) {
        Scene::LevelList stored;
        std::string error;
        if (!Scene::LevelList::TryParse(engine::Prefs::GetString("LevelList"), stored, error)) {
            engine::Log::Warning("LevelManager: the stored \"LevelList\" is unusable (" + error +
                                 "); the first-pass order is rebuilt");
            CreateLevelList();
        } else {
            levelList = std::move(stored);
            const std::int32_t count = LevelCount();
            const bool outOfRange = std::any_of(levelList.levels.begin(), levelList.levels.end(),
                                                [count](std::int32_t entry) { return entry >= count; });
            // Without content no order could be right, so the test applies only when there are
            // levels. An entry past the end would still be folded into range by ChooseLevel, but
            // it would silently play another level.
            if (count > 0 && (levelList.levels.empty() || outOfRange)) {
                // No level could be chosen from it, or it names levels this build no longer has.
                engine::Log::Warning(fmt::format(
                    "LevelManager: the stored \"LevelList\" is unusable ({} for {} levels); the first-pass order is "
                    "rebuilt",
                    levelList.levels.empty() ? "it is empty" : "it names a level past the last", count));
                CreateLevelList();
            } else if (levelType != LevelTypes::None && static_cast<std::int32_t>(levelList.levels.size()) != count &&
                       levelId < count) {
                // The first pass must cover the content exactly: 5 stored entries for 7 levels at
                // "Level" 3 are replaced. From "Level" 7 on, a shorter order is normal, because
                // the loop passes leave out the levels before loopStartIndex, and it is kept.
                CreateLevelList();
            }
        }
    } else {
        engine::Log::Info("Create level List");
        CreateLevelList();
    }
    LoadLevel();
}

void LevelManager::CreateLevelList() {
    levelList.levels.clear();
    const std::int32_t count = LevelCount();
    for (std::int32_t i = 0; i < count; ++i) levelList.levels.push_back(i);
    // Stored at once, because AdvanceStoredLevel works from the preference and not from this
    // member.
    engine::Prefs::SetString("LevelList", levelList.ToJson());
}

// The order repeats without end, and its entry is then folded onto the content: "Level" 6 in the
// order [4, 3, 2] over 5 levels takes entry 6 mod 3 = 0, which is 4, and 4 mod 5 gives index 4. A
// negative `levelId` is turned away before the cast to an unsigned type, and a negative entry also
// gives -1.
int LevelManager::ChooseLevel(const std::vector<std::int32_t>& levels, std::int32_t levelId, std::int32_t levelCount) {
    if (levels.empty() || levelCount <= 0 || levelId < 0) return -1;
    const std::int32_t entry = levels[static_cast<std::size_t>(levelId) % levels.size()];
    if (entry < 0) return -1;
    return entry % levelCount;
}

void LevelManager::LoadLevel() {
    // The newest loader is the one that just came in: an older one whose scene has not gone yet would
    // take its routines along when it goes.
    const std::vector<Scene::LevelLoader*> loaders = engine::World::Current().FindObjectsOfType<Scene::LevelLoader>();
    levelLoader = loaders.empty() ? nullptr : loaders.back();
    const int index = ChooseLevel(levelList.levels, levelId, LevelCount());
    if (index < 0) {
        engine::Log::Error("LevelManager " + AssetLabel() + ": no level to load for \"Level\" " +
                           std::to_string(levelId) + " (" + std::to_string(LevelCount()) + " levels, a play order of " +
                           std::to_string(levelList.levels.size()) + ")");
        // The loader's scene has to go even when there is nothing for it to load.
        levelLoader->UnloadLevel();
        return;
    }
    // A new load starts a new round of skipping, so progress saved by an earlier round must not be
    // put back by this one.
    beforeSkipping.reset();
    if (IsRefused(index)) {
        engine::Log::Warning("LevelManager: " + Describe(index) +
                             " was refused earlier in this run; going on to the next level");
        // Saved before SkipRefused, whose first step already overwrites the stored "Level".
        beforeSkipping = StoredProgress{levelId, engine::Prefs::HasKey("LevelList"), engine::Prefs::GetString("LevelList")};
        SkipRefused();
    } else {
        LoadChosen(index);
    }
    // Comes after the choice, because LoadChosen still needs this loader to take the load on.
    levelLoader->UnloadLevel();
}

std::string LevelManager::AssetLabel() const {
    const std::string* file = engine::Resources::PathOf(*this);
    return file ? *file : GetName();
}

// `index` must be a valid content index, as it is used unchecked; a template that is not set
// appears as "none".
std::string LevelManager::Describe(int index) const {
    const auto at = static_cast<std::size_t>(index);
    if (levelType == LevelTypes::Scene)
        return fmt::format("level '{}' ({})", NameFromPath(scenes[at].ScenePath()), scenes[at].ScenePath());
    const engine::SceneObject* level = levelTemplates[at].Get();
    return fmt::format("level '{}' (levelTemplates[{}] of {})", level ? level->GetName() : "none", index, AssetLabel());
}

// The flags stay empty until the first refusal, so an index past their end means not refused.
bool LevelManager::IsRefused(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < refused.size() && refused[static_cast<std::size_t>(index)];
}

void LevelManager::LoadChosen(int index) {
    MainManager& registry = *MainManager::Instance();
    const engine::Ref<LevelManager> self(this);
    // The load may fail after this asset has gone, so the callback holds a ref and tests it before
    // use.
    const auto failed = [self, index](const std::string& error) {
        if (self) self->Refuse(index, error);
    };
    if (levelType == LevelTypes::Scene) {
        // Reads the old path before the new one replaces it in the registry. After a refusal the
        // path is empty, and the unload is skipped because Refuse has already asked for it.
        if (!registry.LastLoadedScene().empty()) engine::SceneManager::UnloadSceneAsync(registry.LastLoadedScene());
        const Utility::SceneReference& chosen = scenes[static_cast<std::size_t>(index)];
        registry.SetLastLoadedScene(chosen.ScenePath());
        levelLoader->LoadLevel(chosen, engine::LoadSceneMode::Additive, [self, index] { self->SceneLoaded(index); },
                               failed);
    } else {
        if (engine::SceneObject* previous = registry.LastLoadedSceneTemplate().Get()) {
            // Unloading the host scene may take the clone along, so a ref is held across the call
            // and the clone is destroyed only if it is still there.
            const engine::Ref<engine::SceneObject> clone(previous);
            engine::SceneManager::UnloadScene(NameFromPath(templateLevelScene.ScenePath()));
            if (clone) engine::Object::Destroy(clone.Get());
        }
        levelLoader->LoadLevel(templateLevelScene, engine::LoadSceneMode::Additive,
                               [self, index] { self->TemplateLoaded(index); }, failed);
    }
}

void LevelManager::SceneLoaded(int index) {
    engine::Scene* level = engine::SceneManager::GetSceneByPath(scenes[static_cast<std::size_t>(index)].ScenePath());
    // A scene that is not loaded gets a reason of its own, so CheckLevel is never handed a null
    // scene.
    const std::string reason = level ? CheckLevel(*level) : "its scene is not loaded";
    if (!reason.empty()) {
        Refuse(index, reason);
        return;
    }
    // A level has passed, so the levels skipped on the way to it stay skipped in the stored
    // progress.
    beforeSkipping.reset();
    RaiseLevelLoaded(true);
}

void LevelManager::TemplateLoaded(int index) {
    // Dispose first: the component is freed together with its object.
    std::vector<engine::Ref<Scene::LevelRoot>> placeholders;
    // Held as refs, since destroying one placeholder's object may free another beneath it. The
    // sweep runs before the clone is made, so it cannot remove a LevelRoot that the clone brings
    // along.
    for (Scene::LevelRoot* root : engine::World::Current().FindObjectsOfType<Scene::LevelRoot>()) placeholders.emplace_back(root);
    for (const engine::Ref<Scene::LevelRoot>& placeholder : placeholders) {
        if (Scene::LevelRoot* root = placeholder.Get()) {
            root->Dispose();
            engine::Object::DestroyImmediate(&root->GetSceneObject());
        }
    }

    const std::string hostName = NameFromPath(templateLevelScene.ScenePath());
    engine::Scene* host = engine::SceneManager::GetSceneByName(hostName);
    engine::SceneObject* level = levelTemplates[static_cast<std::size_t>(index)].Get();
    if (!level || !host) {
        Refuse(index, !level ? "its template is not set" : "the template host scene '" + hostName + "' is not loaded");
        return;
    }
    engine::SceneObject* clone = engine::World::Current().Clone(*level);
    MainManager& registry = *MainManager::Instance();
    // Recorded before the checks run, because Refuse finds the clone to destroy through the
    // registry. The host path set next is also what GameManager looks up on LevelLoaded.
    registry.SetLastLoadedSceneTemplate(clone);
    registry.SetLastLoadedScene(templateLevelScene.ScenePath());
    engine::SceneManager::MoveObjectToScene(*clone, *host);
    const std::string reason = CheckLevel(*host);
    if (!reason.empty()) {
        Refuse(index, reason);
        return;
    }
    beforeSkipping.reset();
    RaiseLevelLoaded(false);
}

void LevelManager::Refuse(int index, const std::string& reason) {
    engine::Log::Error("LevelManager: " + Describe(index) + " cannot be played: " + reason +
                       "; going on to the next level");
    // Sized to the whole content on the first refusal, because SkipRefused gives up only when
    // there is a set flag for every level.
    if (refused.size() < static_cast<std::size_t>(LevelCount())) refused.resize(static_cast<std::size_t>(LevelCount()));
    refused[static_cast<std::size_t>(index)] = true;

    // Nothing of the refused level stays for the next one to meet.
    MainManager& registry = *MainManager::Instance();
    if (levelType == LevelTypes::Scene) {
        // LoadChosen recorded the refused level's path, so this finds that level, or null when its
        // scene never came in.
        if (engine::Scene* level = engine::SceneManager::GetSceneByPath(registry.LastLoadedScene()))
            engine::SceneManager::UnloadSceneAsync(*level);
    } else {
        if (engine::SceneObject* clone = registry.LastLoadedSceneTemplate().Get()) engine::Object::DestroyImmediate(clone);
        if (engine::Scene* host = engine::SceneManager::GetSceneByName(NameFromPath(templateLevelScene.ScenePath())))
            engine::SceneManager::UnloadScene(*host);
        registry.SetLastLoadedSceneTemplate(nullptr);
    }
    // Emptied so that the next LoadChosen does not unload the same scene a second time.
    registry.SetLastLoadedScene("");

    // Only the first refusal of a round saves: if "Level" 3 is refused and then 4, the saved value
    // stays 3, the number the player really reached.
    if (!beforeSkipping)
        beforeSkipping = StoredProgress{levelId, engine::Prefs::HasKey("LevelList"), engine::Prefs::GetString("LevelList")};
    SkipRefused();
}

// Moves on at least one level before choosing: with "Level" 1 refused in the order [0, 1, 2], it
// stores 2 and loads entry 2. A load that fails later comes back here through Refuse with one more
// flag set, so a round of refusals tries no level twice and must end.
void LevelManager::SkipRefused() {
    const std::int32_t count = LevelCount();
    // Each step passes one level; a whole pass over the order and the content finds any level left.
    const std::size_t steps = levelList.levels.size() + static_cast<std::size_t>(count) + 1;
    for (std::size_t step = 0; step < steps; ++step) {
        // all_of is true for an empty vector, so the size test is what keeps "nothing refused yet"
        // from reading as "everything refused".
        if (std::all_of(refused.begin(), refused.end(), [](bool no) { return no; }) &&
            refused.size() >= static_cast<std::size_t>(count))
            break;
        Scene::AdvanceStoredLevel(count, TutorialLevelCount(), isRandomAfterFinish, "LevelManager");
        // Both number and order are read back, because the advance may have stored a renewed
        // order, and an index chosen from the old one would name a different level.
        levelId = Scene::StoredLevel();
        Scene::LevelList stored;
        std::string error;
        if (Scene::LevelList::TryParse(engine::Prefs::GetString("LevelList"), stored, error)) levelList = std::move(stored);
        const int next = ChooseLevel(levelList.levels, levelId, count);
        if (next < 0) break;
        if (!IsRefused(next)) {
            LoadChosen(next);
            return;
        }
    }
    NoLevelCanBePlayed();
}

void LevelManager::NoLevelCanBePlayed() {
    // Levels passed over without being played are no progress: the player finds the game where it was.
    if (beforeSkipping) {
        engine::Prefs::SetInt("Level", beforeSkipping->level);
        if (beforeSkipping->hasOrder) engine::Prefs::SetString("LevelList", beforeSkipping->order);
        // Keeps the number in memory in step with the preference just restored.
        levelId = beforeSkipping->level;
        beforeSkipping.reset();
    }
    engine::Log::Error(fmt::format("LevelManager {}: no level the play order leads to can be played; the game cannot "
                                   "go on",
                                   AssetLabel()));
    UI::ShowScreenNotice("No level can be played",
                         "The game's files are damaged. Reinstalling the game brings its levels back.");
}

// The count of levels before the loop start is what AdvanceStoredLevel drops from a renewed order.
// Of 5 levels, a loopStartIndex of 1 loops over levels 1 to 4, while 5 or -1 logs the error and
// gives 0. With no content, any index from 0 up is accepted, as there is nothing to compare it
// with.
std::int32_t LevelManager::TutorialLevelCount() const {
    const std::int32_t count = LevelCount();
    if (loopStartIndex >= 0 && (loopStartIndex < count || count == 0)) return loopStartIndex;
    // Leaving out every level would leave the loop passes nothing to play.
    engine::Log::Error(fmt::format("{}: loopStartIndex {} is not from 0 to below the {} levels; the loop passes play "
                                   "every level",
                                   AssetLabel(), loopStartIndex, count));
    return 0;
}

void LevelManager::RaiseLevelLoaded(bool sceneMode) {
    // The args live on this stack frame, so a handler must copy what it needs and not keep the
    // pointer.
    Events::LevelLoadedArgs args(TutorialLevelCount(), LevelCount(), isRandomAfterFinish, sceneMode,
                                 useManagerSceneLightingSettings);
    LevelBus().InvokeEvent(EventTypes::LevelLoaded, &args);
}

// The folders go first, so a dot in a folder name cannot cut the result short:
// "scenes/v1.2/Level1" gives "Level1".
std::string LevelManager::NameFromPath(std::string_view buildPath) {
    std::string_view name = buildPath;
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

} // namespace Quorvel::Managers
