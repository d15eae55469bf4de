// The shipped levels played one after another through the real manager scene, by a player who keeps
// winning: the win panel's button takes each win on to the next level, as a player's finger does.
//
// LongPlay.LevelAfterLevelLeavesNothingBehind plays BR_LONG_PLAY_LEVELS levels (4 by default, so that
// one comes back; the soak, scripts/soak, plays 1,000): each level that comes back has the same scene
// objects and components alive as it had the first time. One line a level goes to the standard
// output with those, the assets and the resident memory, which the soak checks stay flat too.
//
// LongPlay.WinsUntilKilled runs only when BR_KILL_PLAY_FOLDER names a folder: it plays the levels in
// the preferences store there, for ever, and says "opened Level N" when the store has opened and
// "won Level N" once each win is stored, so that scripts/kill-test can kill it at any moment and check
// that the store still opens with every win it was told of.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/bot/PlayLevel.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/level/LevelList.h"
#include "support/GameHarness.h"

namespace {

using Quorvel::Managers::ControllerType;
using Quorvel::Managers::Events::EventRunner;
using testing_support::GameHarness;

int EnvironmentCount(const char* name, int fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value) return fallback;
    char* end = nullptr;
    const long count = std::strtol(value, &end, 10);
    if (*end != '\0' || count < 1 || count > 1'000'000) {
        ADD_FAILURE() << name << " must be a whole number from 1 to 1000000, got '" << value << "'";
        return fallback;
    }
    return static_cast<int>(count);
}

// The scene objects and components alive, by type, leaving out those of the templates the asset store
// has loaded; the assets themselves are counted apart (engine::Asset::Count).
std::map<std::string, int> LiveObjects() {
    std::map<std::string, int> live;
    for (const engine::detail::ObjectSlot& slot : engine::detail::objectSlots) {
        const engine::SceneObject* object = dynamic_cast<const engine::SceneObject*>(slot.object);
        if (const auto* component = dynamic_cast<const engine::Component*>(slot.object)) object = &component->GetSceneObject();
        if (object && !object->GetScene().IsTemplate()) ++live[slot.object->GetType().Name()];
    }
    return live;
}

int Total(const std::map<std::string, int>& live) {
    int total = 0;
    for (const auto& [type, count] : live) total += count;
    return total;
}

// "+2 Engine.MeshFilter, -1 Engine.Transform": what `now` has that `then` had not.
std::string Difference(const std::map<std::string, int>& then, const std::map<std::string, int>& now) {
    std::map<std::string, int> change;
    for (const auto& [type, count] : now) change[type] += count;
    for (const auto& [type, count] : then) change[type] -= count;
    std::string text;
    for (const auto& [type, count] : change)
        if (count != 0) text += (text.empty() ? "" : ", ") + std::string(count > 0 ? "+" : "") + std::to_string(count) + " " + type;
    return text;
}

// The resident memory of this process in megabytes.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The name of the level scene loaded beside the manager scene, or empty.
std::string LevelOnScreen() {
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        const std::string& name = engine::SceneManager::GetSceneAt(i).Name();
        if (name.rfind("Level", 0) == 0 && name != "LevelLoaderScene") return name;
    }
    return {};
}

class LongPlay : public testing::Test {
protected:
    void Boot() {
        game.Settings().controllerType = ControllerType::Swerve;
        game.Boot();
    }

    // Waits for the next level to load and settle while it waits for the first press; false when none
    // came.
    bool NextLevelLoaded() {
        const int loaded = game.events->Count("LevelLoaded");
        for (int frame = 0; frame < 600 && game.events->Count("LevelLoaded") == loaded; ++frame) game.RunFrames(1);
        if (game.events->Count("LevelLoaded") == loaded) return false;
        // The loader's scene goes a second after it came.
        game.RunSeconds(1.2);
        return true;
    }

    // Plays the level on screen until it is won, starting it again after a loss (at most a few times),
    // then presses the win panel's button; false when it was not won.
    bool Win() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const auto player = bot::MakeBot();
            const bot::RunResult result = bot::PlayLevel(*player, [this] { game.RunFrames(1); });
            if (result.outcome == bot::Outcome::Won) {
                game.RunSeconds(game.Settings().successPanelAppearTime + 0.3);
                EventRunner::LoadSceneStart(true);
                return true;
            }
            if (result.outcome != bot::Outcome::Lost) return false;
            ++restarts;
            game.RunSeconds(game.Settings().failPanelAppearTime + 0.3);
            EventRunner::LoadSceneStart(false);
            if (!NextLevelLoaded()) return false;
        }
        return false;
    }

    GameHarness game;
    int restarts = 0;
};

TEST_F(LongPlay, LevelAfterLevelLeavesNothingBehind) {
    const int levels = EnvironmentCount("BR_LONG_PLAY_LEVELS", 4);
    engine::LogCapture log;
    Boot();
    // What each level had alive the first time it came, while it waited for its first press.
    std::map<std::string, std::map<std::string, int>> baseline;
    for (int played = 0; played < levels; ++played) {
        ASSERT_TRUE(NextLevelLoaded()) << "no level came after " << played << " wins";
        const std::string level = LevelOnScreen();
        const std::map<std::string, int> live = LiveObjects();
        std::printf("level %d (%s): %d scene objects and components, %zu assets, %.1f MB resident\n", played + 1,
                    level.c_str(), Total(live), engine::Asset::Count(), ResidentMegabytes());
        std::fflush(stdout);
        const auto [first, inserted] = baseline.emplace(level, live);
        EXPECT_TRUE(inserted || live == first->second)
            << level << " came back at level " << played + 1 << " with " << Difference(first->second, live);
        ASSERT_TRUE(Win()) << level << " was not won, at level " << played + 1;
    }
    EXPECT_EQ(engine::Prefs::GetInt("Level"), levels);
    EXPECT_LE(restarts, levels / 50) << "the careful player lost too often to call it a soak of wins";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "")) << testing::PrintToString(log.Texts(engine::LogLevel::Error));
}

TEST_F(LongPlay, WinsUntilKilled) {
    const char* folder = std::getenv("BR_KILL_PLAY_FOLDER");
    if (!folder || !*folder) GTEST_SKIP() << "BR_KILL_PLAY_FOLDER names no folder to play in";
    engine::LogCapture log;
    engine::Prefs::UseFolder(folder);
    const std::int32_t opened = Quorvel::Managers::Scene::StoredLevel();
    ASSERT_FALSE(log.Contains(engine::LogLevel::Warning, "unusable")) << testing::PrintToString(log.Texts());
    ASSERT_EQ(engine::Prefs::UnsavedReason(), "") << "the store did not open";
    std::printf("opened Level %d\n", opened);
    std::fflush(stdout);
    Boot();
    for (;;) {
        ASSERT_TRUE(NextLevelLoaded());
        ASSERT_TRUE(Win());
        // The win panel's button comes after the win was stored: that set has returned.
        std::printf("won Level %d\n", engine::Prefs::GetInt("Level"));
        std::fflush(stdout);
    }
}

} // namespace
