/*
 * Drives the booted game through its level flow and checks which scenes, events, log lines and
 * stored preferences result. A test adjusts settings, level set or preferences before booting,
 * then runs frames until an awaited event has been raised, and raises wins, restarts and presses
 * itself through EventRunner. Progress lives in two preferences, the "Level" counter and the
 * "LevelList" play order, and the tests follow both from the win to the next load. The tests
 * outside the fixture build their own harness, one of them anew for every case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "prefs/TempFolder.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/level/GameManager.h"
#include "support/GameHarness.h"

using engine::LogLevel;
using engine::Prefs;
using engine::SceneManager;
using Quorvel::Managers::ControllerType;
using Quorvel::Managers::LevelManager;
using Quorvel::Managers::LevelTypes;
using Quorvel::Managers::Events::EventRunner;
using Quorvel::Managers::Events::Vector3Args;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using testing_support::GameHarness;

namespace {

// Compares whole names, so "Level1" does not count "Level10". A result of 0 is how a test sees
// that a scene has gone.
int CountScenes(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

class LevelRoad : public testing::Test {
protected:
    // The controller type has to be in the settings before the boot. With None the level starts by
    // itself once loaded; with Swerve or Tap it waits for a HoldStart.
    void Boot(ControllerType controller) {
        game.Settings().controllerType = controller;
        game.Boot();
    }
    // The stored "Level" in the preferences file itself, without its write-ahead log: what has reached
    // storage; -1 when none has.
    int LevelInFileAlone() {
        // The copy from an earlier call is deleted first, as one test calls this twice; removing a
        // file that does not exist is no error, so the first call passes too.
        const std::filesystem::path copy = copyFolder / "copy.db";
        std::filesystem::remove(copy);
        testing_support::CopyFileAlone(Prefs::Store().Path(), copy);
        // Reads through a second store opened on the copy. Prefs::GetInt would not do here, as it
        // already shows a win that has not reached the file.
        return engine::PrefsStore(copy).GetInt("Level", -1);
    }
    // Members are built in this order and destroyed in reverse, so the log capture is listening
    // before the harness exists and still listens while it is torn down.
    testing_support::TempFolder copyFolder;
    engine::LogCapture log;
    GameHarness game;
};

// With nothing stored, the flow has to create the play order itself, start at level 0, and after a
// win and a finish go on to level 1.
TEST_F(LevelRoad, NewInstallationPlaysLevelZeroAndAWinMovesToTheNextLevel) {
    Boot(ControllerType::None);
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)"));

    const std::vector<std::string> info = log.Texts(LogLevel::Info);
    EXPECT_EQ(std::count(info.begin(), info.end(), "Create level List"), 1);
    // The expected text grows with the level set: a comma goes before every index but the first,
    // so three scenes give {"levels":[0,1,2]}.
    std::string order = R"({"levels":[)";
    for (std::size_t level = 0; level < game.Levels().scenes.size(); ++level) order += (level ? "," : "") + std::to_string(level);
    EXPECT_EQ(Prefs::GetString("LevelList"), order + "]}");
    EXPECT_THAT(game.SceneNames(), Contains("Level1"));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Level1");
    EXPECT_EQ(game.Registry().LastLoadedScene(), "scenes/levels/Level1.scene");
    // LevelStart is raised inside the LevelLoaded dispatch, before handlers registered after the flow's.
    EXPECT_THAT(game.events->Texts(), ElementsAre("LevelStart(0)", "LevelLoaded"));
    // Equal frame numbers show that the start is not put off to a later frame.
    EXPECT_EQ(game.events->FrameOf("LevelStart(0)"), game.events->FrameOf("LevelLoaded"));

    // A win and the end of a level are separate steps. LevelSuccess raises the counter in the
    // preferences at once without waiting for the disk, so the file still yields the default -1;
    // LevelFinish brings the 1 into the file and leads to the next load.
    EventRunner::LevelSuccess();
    EXPECT_EQ(Prefs::GetInt("Level", -1), 1);
    EXPECT_EQ(LevelInFileAlone(), -1) << "the win waited for storage";
    EventRunner::LevelFinish();
    EXPECT_EQ(LevelInFileAlone(), 1) << "the level ended without its progress reaching storage";
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(1)"));
    // The loader scene outlasts LevelStart by about a second, so the exact scene list is checked
    // after 1.5 s.
    game.RunSeconds(1.5);

    EXPECT_THAT(game.SceneNames(), ElementsAre("ManagerScene", "Level2"));
    EXPECT_EQ(game.Registry().LastLoadedScene(), "scenes/levels/Level2.scene");
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(LevelRoad, LoadSceneFinishComesOneSecondAfterTheLoaderSceneAndTheLoaderGoes) {
    Boot(ControllerType::None);
    int loaderFrame = -1;
    // The loader scene's arrival is found by looking after every single frame, which gives its
    // exact frame number. If it has not come within 10 frames, loaderFrame stays -1 and the test
    // stops.
    for (int i = 0; i < 10 && loaderFrame < 0; ++i) {
        game.RunFrames(1);
        if (CountScenes(game.SceneNames(), "LevelLoaderScene") == 1) loaderFrame = game.frame;
    }
    ASSERT_GE(loaderFrame, 0);
    ASSERT_TRUE(game.RunUntilRaised("LoadSceneFinish", 120));
    const int finishFrame = game.events->FrameOf("LoadSceneFinish");
    // One second is 60 frames at 60 frames a second; one frame either way is allowed.
    EXPECT_NEAR(finishFrame - loaderFrame, 60, 1);
    EXPECT_LT(game.events->FrameOf("LevelLoaded"), finishFrame);

    // The loader scene is given one more frame after LoadSceneFinish to disappear.
    game.RunFrames(1);
    EXPECT_EQ(CountScenes(game.SceneNames(), "LevelLoaderScene"), 0);
}

TEST_F(LevelRoad, ARestartKeepsTheLevelAndReloadsItsScene) {
    Boot(ControllerType::None);
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)"));
    game.RunSeconds(1.5);
    // The restarted level raises the same "LevelStart(0)" as the first run. Without this the
    // earlier one would still be on record, and the wait below could be met by it.
    game.events->Clear();

    EventRunner::LevelRestart();
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)"));
    game.RunSeconds(1.5);

    // The default is 0 as well, so this holds whether the counter was stored as 0 or not stored at
    // all; a restart must not raise it.
    EXPECT_EQ(Prefs::GetInt("Level", 0), 0);
    EXPECT_THAT(game.SceneNames(), ElementsAre("ManagerScene", "Level1"));
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(LevelRoad, AControllerWaitsForTheFirstPressOnly) {
    Boot(ControllerType::Swerve);
    ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
    // Two seconds without a press: the level is loaded but must not start by itself.
    game.RunSeconds(2);
    EXPECT_EQ(game.events->Count("LevelStart(0)"), 0);

    Vector3Args press;
    // The start happens inside this call, as no frame runs before the count is checked. The second
    // press must find nothing left waiting for it.
    EventRunner::HoldStart(&press);
    EXPECT_EQ(game.events->Count("LevelStart(0)"), 1);
    EventRunner::HoldStart(&press);
    EXPECT_EQ(game.events->Count("LevelStart(0)"), 1);
}

TEST_F(LevelRoad, ALevelRestartedBeforeItsFirstPressStartsOncePerPress) {
    Boot(ControllerType::Tap);
    ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
    game.RunSeconds(1.5);
    // The restart comes while the first load still waits for its press. If that wait stayed
    // registered beside the one of the second load, a single press would raise LevelStart twice.
    EventRunner::LevelRestart();
    game.events->Clear();
    ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));

    Vector3Args press;
    EventRunner::HoldStart(&press);
    EventRunner::HoldStart(&press);
    EXPECT_EQ(game.events->Count("LevelStart(0)"), 1);
}

TEST_F(LevelRoad, TemplateModeClonesTheLevelIntoItsHostSceneAndReplacesItAfterAWin) {
    game.Levels().levelType = LevelTypes::Template;
    // Two templates: the loop passes leave out the first only.
    const engine::FieldInfo* field = game.Levels().GetType().FindField("loopStartIndex");
    // The field is reached through the type's reflection data. Its address is worked out from the
    // engine::Object part of the asset, hence the cast to that base before the cast to void*, as a
    // base can lie at another address than the whole object.
    ASSERT_NE(field, nullptr);
    *static_cast<std::int32_t*>(field->Address(static_cast<void*>(static_cast<engine::Object*>(&game.Levels())))) = 1;
    Boot(ControllerType::None);
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)"));

    engine::Scene* host = SceneManager::GetSceneByName("TemplateHost");
    ASSERT_NE(host, nullptr);
    std::vector<std::string> roots;
    for (engine::SceneObject* root : host->RootObjects()) roots.push_back(root->GetName());
    // The clone must not share the host with a root named Placeholder, and the log below shows
    // that none was initialized as a level either.
    EXPECT_THAT(roots, Not(Contains("Placeholder")));
    ASSERT_NE(game.Registry().LastLoadedSceneTemplate().Get(), nullptr);
    // In template mode the registry holds both the clone and the host's path; the clone has to
    // live in the host scene, not in the scene that was active when it was made.
    EXPECT_EQ(&game.Registry().LastLoadedSceneTemplate()->GetScene(), host);
    EXPECT_EQ(game.Registry().LastLoadedScene(), "scenes/TemplateHost.scene");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Initalized Level: TemplateLevel1"));
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Initalized Level: Placeholder"));

    EventRunner::LevelSuccess();
    EventRunner::LevelFinish();
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(1)"));
    game.RunSeconds(1.5);

    EXPECT_THAT(game.SceneNames(), ElementsAre("ManagerScene", "TemplateHost"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Initalized Level: TemplateLevel2"));
    // The host is looked up again because the win may have replaced the scene that the earlier
    // pointer refers to.
    host = SceneManager::GetSceneByName("TemplateHost");
    // Counts the roots whose name begins with "TemplateLevel": rfind with position 0 can match at
    // the start alone, and the comparison adds 1 or 0. A total of 1 means the first clone is gone.
    int levelRoots = 0;
    for (engine::SceneObject* root : host->RootObjects())
        levelRoots += root->GetName().rfind("TemplateLevel", 0) == 0;
    EXPECT_EQ(levelRoots, 1);
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(LevelRoad, AnEmptyPlayOrderLogsAnErrorAndLoadsNothing) {
    // Emptied before the boot, so the flow has no entry to choose from when it builds its order.
    game.Levels().scenes.clear();
    Boot(ControllerType::None);
    game.RunSeconds(2);

    EXPECT_TRUE(log.Contains(LogLevel::Error, "no level to load"));
    EXPECT_EQ(game.events->Count("LevelLoaded"), 0);
    // Loading still comes to its end exactly once although no level arrived, and the loader scene
    // does not stay behind.
    EXPECT_EQ(game.events->Count("LoadSceneFinish"), 1);
    EXPECT_THAT(game.SceneNames(), ElementsAre("ManagerScene"));
}

TEST(LevelRoadStoredOrder, AnUnusableStoredOrderIsRebuiltWithAShortWarningAndTheLevelStillLoads) {
    // The brackets are balanced, so nothing but the depth is wrong with this text. A parser
    // recursing without a limit could run out of stack on it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Entry 0 is a valid index and entry 1 is a string of five million characters, so the warning
    // has to name entry 1 without quoting all of it.
    const std::string huge = R"({"levels":[0,")" + std::string(5'000'000, 'x') + R"("]})";
    const struct {
        const char* what;
        std::string stored;
        const char* why;
    } cases[] = {
        {"nested 100,000 deep", deep, "nested deeper than"},
        {"nested inside the order", R"({"levels":)" + deep + "}", "nested deeper than"},
        {"a 5 MB entry", huge, "its entry 1 is not a level index"},
        {"a number past any range deep inside", std::string(500, '[') + "1e400", "out of the range of a number"},
        {"empty", R"({"levels":[]})", "it is empty"},
        {"naming a level past the last", R"({"levels":[1,70]})", "it names a level past the last"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        // A new harness and log for every case, so that the single warning expected below belongs
        // to this case.
        GameHarness game;
        game.Settings().controllerType = ControllerType::None;
        Prefs::SetInt("Level", 5);
        Prefs::SetString("LevelList", c.stored);
        game.Boot();

        ASSERT_TRUE(game.RunUntilRaised("LevelStart(5)"));
        const std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], testing::HasSubstr("the stored \"LevelList\" is unusable"));
        EXPECT_THAT(warnings[0], testing::HasSubstr(c.why));
        EXPECT_LT(warnings[0].size(), 400u) << "a bad value is quoted short";
        std::string first = R"({"levels":[)";
        for (std::size_t level = 0; level < game.Levels().scenes.size(); ++level) first += (level ? "," : "") + std::to_string(level);
        EXPECT_EQ(Prefs::GetString("LevelList"), first + "]}");
        // The rebuilt order is 0, 1, 2 and so on, so the entry at a position is the scene at that
        // position. The counter wraps at the scene count: 5 stays 5 with twenty scenes and would
        // become 2 with three.
        EXPECT_THAT(game.SceneNames(), Contains(LevelManager::NameFromPath(game.Levels().scenes[5 % game.Levels().scenes.size()].ScenePath())))
            << "level 5 of the first pass";
    }
}

TEST_F(LevelRoad, ALoopStartPastTheLevelCountIsAnErrorNamingTheAssetAndTheLoopStillPlays) {
    const engine::FieldInfo* field = game.Levels().GetType().FindField("loopStartIndex");
    ASSERT_NE(field, nullptr);
    // A reference into the asset itself, so assigning to it changes what the flow reads. The
    // authored value is kept and put back at the end.
    std::int32_t& loopStart =
        *static_cast<std::int32_t*>(field->Address(static_cast<void*>(static_cast<engine::Object*>(&game.Levels()))));
    const std::int32_t authored = loopStart;
    const int count = static_cast<int>(game.Levels().scenes.size());
    // Valid loop starts run from 0 to count - 1, so count is the smallest value that is too large.
    loopStart = count;
    // Starts on the last level of the first pass, so a single win reaches the point where the
    // order is renewed; with 20 levels that is the step from 19 to 20.
    Prefs::SetInt("Level", count - 1);
    Boot(ControllerType::None);
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(" + std::to_string(count - 1) + ")"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "data/LevelManager.asset: loopStartIndex " + std::to_string(count) +
                                                  " is not from 0 to below"));

    // The win at the end of the first pass renews the order; it must still hold levels.
    EventRunner::LevelSuccess();
    EventRunner::LevelFinish();
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(" + std::to_string(count) + ")"));
    // Leaving out the first count levels would leave an order without entries, and then no second
    // level could load.
    EXPECT_NE(Prefs::GetString("LevelList"), R"({"levels":[]})");
    EXPECT_EQ(game.events->Count("LevelLoaded"), 2);
    loopStart = authored;
}

TEST(LevelRoadUnsaved, ADataFolderThatCannotBeWrittenLeavesTheGamePlayingWithAWarning) {
    engine::LogCapture log;
    GameHarness game;
    game.Settings().controllerType = ControllerType::None;
    // A plain file where the data folder should be: no folder can be made under it.
    const std::filesystem::path blocker = game.folder / "data-home";
    { std::ofstream(blocker) << "not a folder"; }
    // The value is copied into a string because setenv may invalidate the pointer that getenv
    // returned. The pointer is later compared with null alone, to tell an unset variable from an
    // empty one.
    const char* was = std::getenv("XDG_DATA_HOME");
    const std::string saved = was ? was : "";
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    // Closed after the variable has changed, so that the boot opens the preferences anew and runs
    // into the blocked folder.
    Prefs::Close();
    game.Boot();
    // The result is kept and checked later, so the environment is restored before any expectation
    // is evaluated.
    const bool started = game.RunUntilRaised("LevelStart(0)");
    if (was) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");

    EXPECT_TRUE(started);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Progress cannot be saved"));
    EXPECT_THAT(Prefs::UnsavedReason(), testing::HasSubstr(blocker.string()));
    EventRunner::LevelSuccess();
    // The raised counter is held in memory, as nothing can be written.
    EXPECT_EQ(Prefs::GetInt("Level"), 1) << "progress is kept for the rest of the run";
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

} // namespace
