/*
 * Checks how the game's MainManager is found or made and how far its initialization gets when
 * something it needs is absent. Instance returns the one in a loaded scene, or else creates a bare
 * one on an object of its own. Initialization runs in a fixed order, game settings, then frame
 * rate, then services, and stops at the first failure, so a null EventManager shows that it ended
 * early.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/SceneManager.h"
#include "quorvel/core/events/EventRunner.h"
#include "support/GameHarness.h"

using engine::LogLevel;
using engine::SceneManager;
using Quorvel::Managers::ControllerType;
using Quorvel::Managers::MainManager;
using Quorvel::Managers::Events::EventArgs;
using Quorvel::Managers::Events::EventHandler;
using Quorvel::Managers::Events::EventRunner;
using testing_support::GameHarness;

namespace {

// The name of the object that Instance creates itself, which tells a made manager from the one in
// the manager scene.
constexpr const char* kSingletonName = "Quorvel.Managers.MainManager (Singleton)";

TEST(Bootstrap, AskedForBeforeTheManagerSceneIsABareOneThatStopsAtTheFirstService) {
    engine::LogCapture log;
    GameHarness game;
    MainManager* bare = MainManager::Instance();

    EXPECT_EQ(bare->GetSceneObject().GetName(), kSingletonName);
    EXPECT_EQ(MainManager::Instance(), bare);
    EXPECT_EQ(bare->EventManager(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MainManager.Initialize: the reference 'assetManager' is not set"));
    // Both values are set although the services failed, so they are applied before the first
    // service is reached.
    EXPECT_EQ(engine::App::Current().TargetFrameRate(), 60);
    EXPECT_EQ(engine::App::Current().VSyncCount(), 0);
    game.RunFrames(3);
    EXPECT_EQ(SceneManager::GetSceneByName("LevelLoaderScene"), nullptr);
}

TEST(Bootstrap, WithoutGameSettingsStopsBeforeTheFrameRate) {
    engine::LogCapture log;
    GameHarness game;
    const std::string previous = engine::AssetRoot();
    // The asset root points at the test's own folder just while the manager is made, so its
    // settings cannot be found there; it is put back before anything is checked.
    engine::SetAssetRoot(game.folder.Path().string());
    MainManager* bare = MainManager::Instance();
    engine::SetAssetRoot(previous);

    EXPECT_TRUE(log.Contains(LogLevel::Error, "holds no EditorGameSettings"));
    EXPECT_EQ(bare->EventManager(), nullptr);
    EXPECT_NE(engine::App::Current().TargetFrameRate(), 60);
}

TEST(Bootstrap, IsFoundInTheManagerSceneAndANewOneIsMadeOnceItIsGone) {
    engine::LogCapture log;
    GameHarness game;
    game.Settings().controllerType = ControllerType::None;
    game.Boot();
    MainManager* booted = MainManager::Instance();
    EXPECT_EQ(booted->GetSceneObject().GetScene().Name(), "ManagerScene");
    EXPECT_NE(booted->EventManager(), nullptr);

    SceneManager::UnloadScene("ManagerScene");
    // No frame runs after the unload, so the lookup must already pass over the manager that went
    // with its scene.
    MainManager* fresh = MainManager::Instance();
    EXPECT_EQ(fresh->GetSceneObject().GetName(), kSingletonName);
    EXPECT_EQ(fresh->EventManager(), nullptr);

    // References are compared instead of raw pointers, because the next manager may be allocated
    // at the address this one had.
    const engine::Ref<MainManager> gone(fresh);
    engine::Object::DestroyImmediate(&fresh->GetSceneObject());
    MainManager* another = MainManager::Instance();
    EXPECT_FALSE(gone);
    EXPECT_NE(engine::Ref<MainManager>(another), gone);
}

// Counts the raises it hears.
class Probe : public engine::Component {
    ENGINE_OBJECT(Probe, engine::Component, "Tests.Registry.Probe")
public:
    void Heard(EventArgs*) { ++heard; }
    int heard = 0;
};

TEST(Bootstrap, ASecondInitializeLeavesTheFirstBusUnreachable) {
    engine::LogCapture log;
    GameHarness game;
    game.Settings().controllerType = ControllerType::None;
    game.Boot();
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)"));
    // Lets the first load finish, loader scene included, before the services are set up a second
    // time.
    game.RunSeconds(1.5);

    Probe* early = engine::SceneObject::Create("early")->AddComponent<Probe>();
    Quorvel::Managers::Events::EventManager* first = game.Registry().EventManager();
    first->Register(EventTypes::LevelFail, EventHandler(*early, &Probe::Heard), false);

    game.Registry().Initialize();
    Quorvel::Managers::Events::EventManager* second = game.Registry().EventManager();
    Probe* late = engine::SceneObject::Create("late")->AddComponent<Probe>();
    second->Register(EventTypes::LevelFail, EventHandler(*late, &Probe::Heard), false);

    // EventRunner raises on the registry's current bus, so the handler on the first bus stays at 0
    // and the one registered after the second Initialize hears it once.
    EventRunner::LevelFail();
    EXPECT_EQ(early->heard, 0);
    EXPECT_EQ(late->heard, 1);
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

} // namespace
