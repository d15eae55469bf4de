/*
 * Checks the components that move the game between scenes: one picks a scene by the stored level,
 * one brings in the manager scene and clears the others, and one loads a single level and calls
 * back. Each test sets up its own scenes instead of booting, adds the component to a new object
 * and then runs frames, because the loading takes effect as frames pass.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "quorvel/core/scene/LevelLoader.h"
#include "quorvel/core/scene/SceneLoader.h"
#include "quorvel/core/scene/SceneUnloader.h"
#include "support/GameHarness.h"

using engine::LogLevel;
using engine::SceneManager;
using Quorvel::Managers::ControllerType;
using Quorvel::Managers::MainManager;
using Quorvel::Managers::Scene::LevelLoader;
using Quorvel::Managers::Scene::SceneUnloader;
using Quorvel::Utility::SceneLoader;
using Quorvel::Utility::SceneReference;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using testing_support::GameHarness;

namespace {

class SceneLoading : public testing::Test {
protected:
    // Set before a test brings in the manager scene, so a level started from there needs no press.
    SceneLoading() { game.Settings().controllerType = ControllerType::None; }
    engine::LogCapture log;
    GameHarness game;
};

TEST_F(SceneLoading, SceneLoaderPicksTheSceneOfTheStoredLevel) {
    // A stored value of -1 means that nothing is written, and the first name is taken. With 7 and
    // three names, 7 % 3 = 1 picks "Level2".
    for (const auto& [stored, expected] : std::vector<std::pair<int, std::string>>{{-1, "Level1"}, {7, "Level2"}}) {
        SCOPED_TRACE(stored);
        if (stored >= 0) engine::Prefs::SetInt("Level", stored);
        SceneManager::LoadScene("EmptyScene");
        game.RunFrames(1);
        auto* loader = engine::SceneObject::Create("Loader")->AddComponent<SceneLoader>();
        loader->sceneNames = {"Level1", "Level2", "Level3"};
        game.RunFrames(2);
        // A single name in the list also shows that EmptyScene was replaced, not added to.
        EXPECT_THAT(game.SceneNames(), ElementsAre(expected));
    }
}

TEST_F(SceneLoading, SceneLoaderWithoutNamesFailsAndLoadsNothing) {
    SceneManager::LoadScene("EmptyScene");
    game.RunFrames(1);
    // The name list stays empty, so there is no entry to choose; the error is logged and the
    // current scene remains.
    engine::SceneObject::Create("Loader")->AddComponent<SceneLoader>();
    game.RunFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'sceneNames' is empty"));
    EXPECT_THAT(game.SceneNames(), ElementsAre("EmptyScene"));
}

TEST_F(SceneLoading, UnloaderAloneInEmptySceneLoadsTheManagerSceneBeforeInitializing) {
    SceneManager::LoadScene("EmptyScene");
    game.RunFrames(1);
    engine::SceneObject::Create("Unloader")->AddComponent<SceneUnloader>();
    game.RunFrames(5);

    EXPECT_THAT(game.SceneNames(), Contains("ManagerScene"));
    EXPECT_THAT(game.SceneNames(), Not(Contains("EmptyScene")));
    // Asking for the manager before its scene is in would create a bare one, and there would then
    // be two.
    EXPECT_EQ(engine::World::Current().FindObjectsOfType<MainManager>().size(), 1u);
    EXPECT_NE(MainManager::Instance()->EventManager(), nullptr);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "MainManager"));
}

TEST_F(SceneLoading, UnloaderClearsEveryOtherSceneAndKeepsTheManagerScene) {
    SceneManager::LoadScene("EmptyScene");
    SceneManager::LoadScene("ManagerScene", engine::LoadSceneMode::Additive);
    SceneManager::LoadScene("Level2", engine::LoadSceneMode::Additive);
    SceneManager::LoadScene("Level3", engine::LoadSceneMode::Additive);
    game.RunFrames(1);
    // Handles are kept because the running game may load a scene of the same name again; a handle
    // tells the old scene from a new one.
    const int manager = SceneManager::GetSceneByName("ManagerScene")->Handle();
    const int second = SceneManager::GetSceneByName("Level2")->Handle();
    const int third = SceneManager::GetSceneByName("Level3")->Handle();
    // Placed in EmptyScene on purpose, so the unloader has to clear the scene it stands in as well
    // as the levels.
    engine::SceneObject::Create("Unloader", SceneManager::GetSceneByName("EmptyScene"))->AddComponent<SceneUnloader>();
    game.RunSeconds(2);

    engine::World& world = engine::World::Current();
    EXPECT_EQ(world.FindScene(second), nullptr);
    EXPECT_EQ(world.FindScene(third), nullptr);
    EXPECT_NE(world.FindScene(manager), nullptr);
    EXPECT_THAT(game.SceneNames(), Not(Contains("EmptyScene")));
    EXPECT_EQ(world.FindObjectsOfType<MainManager>().size(), 1u);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "MainManager"));
}

TEST_F(SceneLoading, ALoaderThatGoesWhileItsLoadIsPendingNamesTheScene) {
    auto* loader = engine::SceneObject::Create("Loader")->AddComponent<LevelLoader>();
    bool called = false;
    loader->LoadLevel(SceneReference("scenes/levels/Level1.scene"), engine::LoadSceneMode::Additive,
                      [&called] { called = true; });
    // Destroyed before any frame has run, so the load is still pending. The scene's path must then
    // appear in an error, and the callback must not run for a loader that is gone.
    engine::Object::DestroyImmediate(&loader->GetSceneObject());
    game.RunFrames(3);

    EXPECT_TRUE(log.Contains(LogLevel::Error, "'scenes/levels/Level1.scene' had loaded"));
    EXPECT_FALSE(called);
}

TEST_F(SceneLoading, ALoaderCallsBackInTheFrameItsLoadIsDone) {
    auto* loader = engine::SceneObject::Create("Loader")->AddComponent<LevelLoader>();
    // Stays -1 if the callback never comes.
    int calledAt = -1;
    loader->LoadLevel(SceneReference("scenes/levels/Level1.scene"), engine::LoadSceneMode::Additive,
                      [&] { calledAt = game.frame; });
    game.RunFrames(3);
    // Three frames run, but the callback has to come at a frame count of 1, without waiting a
    // further frame after the load.
    EXPECT_EQ(calledAt, 1);
    EXPECT_NE(SceneManager::GetSceneByName("Level1"), nullptr);
}

} // namespace
