/*
 * Checks how the stored play order and the "Level" counter together decide which level comes next,
 * by calling the level flow's handlers directly on a booted game instead of playing. Loaded tells
 * the flow the size of the level set and where its loop begins; LevelSuccess then raises the
 * counter and, at the end of a pass, stores a renewed order. ChooseLevel turns order, counter and
 * level count into a level index. The tests overwrite both preferences after the boot, so what the
 * boot stored does not matter to them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "quorvel/core/level/GameManager.h"
#include "quorvel/core/level/LevelList.h"
#include "quorvel/core/level/LevelManager.h"
#include "support/GameHarness.h"

using engine::LogLevel;
using engine::Prefs;
using Quorvel::Managers::ControllerType;
using Quorvel::Managers::LevelManager;
using Quorvel::Managers::Events::LevelLoadedArgs;
using Quorvel::Managers::Scene::LevelList;
using testing::ElementsAre;
using testing::UnorderedElementsAre;
using testing_support::GameHarness;

namespace {

// Reads the order back through the game's own parser. A text that does not parse fails the test
// with the parser's reason, but the function goes on and returns what the list then holds.
std::vector<int> StoredOrder() {
    LevelList list;
    std::string error;
    EXPECT_TRUE(LevelList::TryParse(Prefs::GetString("LevelList"), list, error)) << error;
    return list.levels;
}

// The booted game's level flow, told of a level set of its own.
class PlayOrder : public testing::Test {
protected:
    // Boots without a controller so that level 0 starts without a press, and waits for it, so the
    // boot's own loading does not interfere with the preferences a test sets.
    PlayOrder() {
        game.Settings().controllerType = ControllerType::None;
        game.Boot();
        game.RunUntilRaised("LevelStart(0)");
    }
    Quorvel::Managers::GameManager& Flow() { return *game.Registry().GameManager(); }
    // The first argument is the index where later passes begin: with 2 of 10, the loop holds
    // levels 2 to 9. The handler is called directly, so no scene loads.
    void Loaded(int tutorials, int total, bool shuffle) {
        LevelLoadedArgs args(tutorials, total, shuffle, true, true);
        Flow().LevelLoaded(&args);
    }

    engine::LogCapture log;
    GameHarness game;
};

TEST_F(PlayOrder, TenLevelsLoopingFromTheThirdPlayEveryLoopLevelOncePerPass) {
    Prefs::SetInt("Level", 0);
    Prefs::SetString("LevelList", R"({"levels":[0,1,2,3,4,5,6,7,8,9]})");
    Loaded(2, 10, true);

    std::vector<int> played;
    std::vector<std::vector<int>> orders;
    for (int win = 0; win < 20; ++win) {
        // The choice is taken before the win is reported, because LevelSuccess changes the counter
        // and may replace the order.
        played.push_back(LevelManager::ChooseLevel(StoredOrder(), Prefs::GetInt("Level"), 10));
        orders.push_back(StoredOrder());
        Flow().LevelSuccess(nullptr);
    }

    EXPECT_EQ(Prefs::GetInt("Level"), 20);
    EXPECT_THAT(std::vector<int>(played.begin(), played.begin() + 10), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
    // "Level" 10 to 17 play entries 2..7, 0, 1 of one shuffle of 2..9; "Level" 18 renews it.
    const std::vector<int>& firstLoop = orders[10];
    EXPECT_THAT(firstLoop, UnorderedElementsAre(2, 3, 4, 5, 6, 7, 8, 9));
    // The position is the counter modulo the length of the loop's order, so level 10 plays entry
    // 10 % 8 = 2. The pass therefore begins in the middle of the order and wraps, yet still plays
    // each entry once.
    for (int level = 10; level < 18; ++level) {
        EXPECT_EQ(orders[level], firstLoop);
        EXPECT_EQ(played[level], firstLoop[level % 8]);
    }
    EXPECT_THAT(std::vector<int>(played.begin() + 10, played.begin() + 18), UnorderedElementsAre(2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_THAT(orders[18], UnorderedElementsAre(2, 3, 4, 5, 6, 7, 8, 9));
    // 18 % 8 = 2 and 19 % 8 = 3, now in the renewed order. The two orders are not compared with
    // each other, as a shuffle may draw the same one again.
    EXPECT_EQ(played[18], orders[18][2]);
    EXPECT_EQ(played[19], orders[18][3]);
}

// Three levels looping from the second, as the game ships: whichever order a renewal draws, the level
// after a win is never the one just won, in order or shuffled.
TEST_F(PlayOrder, TheLevelAfterAWinIsNeverTheOneJustWon) {
    for (const bool shuffle : {false, true}) {
        SCOPED_TRACE(shuffle ? "shuffled" : "in order");
        Prefs::SetInt("Level", 0);
        Prefs::SetString("LevelList", R"({"levels":[0,1,2]})");
        Loaded(1, 3, shuffle);
        // No level has index -1, so the first comparison passes.
        int last = -1;
        // The loop holds just levels 1 and 2, so 40 wins cross many renewals, where a repeat could
        // slip in between the last entry of one order and the first one played from the next.
        for (int win = 0; win < 40; ++win) {
            const int playing = LevelManager::ChooseLevel(StoredOrder(), Prefs::GetInt("Level"), 3);
            EXPECT_NE(playing, last) << "after win " << win;
            last = playing;
            Flow().LevelSuccess(nullptr);
        }
    }
}

TEST_F(PlayOrder, UnusableStoredOrdersAreRebuiltWithAWarning) {
    // In turn: text that is no JSON, a negative entry, an object without "levels", and an array
    // where an object is needed.
    for (const char* stored : {"not json", R"({"levels":[0,-1,2]})", R"({"order":[0]})", R"([0,1])"}) {
        SCOPED_TRACE(stored);
        log.Clear();
        Prefs::SetInt("Level", 3);
        Prefs::SetString("LevelList", stored);
        Loaded(1, 3, false);
        Flow().LevelSuccess(nullptr);

        EXPECT_TRUE(log.Contains(LogLevel::Warning, "the stored \"LevelList\" is unusable"));
        EXPECT_EQ(Prefs::GetInt("Level"), 4);
        // Rebuilt as 0, 1, 2: "Level" 4 is not a renewal point of it.
        EXPECT_THAT(StoredOrder(), ElementsAre(0, 1, 2));
    }
}

TEST_F(PlayOrder, AStoredOrderOfCountZeroRenewsOnlyAtTheEndOfTheFirstPass) {
    Loaded(1, 3, false);
    // The counter is raised first: winning level 2 makes it 3, the level count, which ends the
    // first pass and stores the two loop levels. Later passes are measured by the length of the
    // stored order, and a length of zero offers nothing to divide by, so the win on level 5 leaves
    // it empty.
    for (const auto& [level, renewed] : std::vector<std::pair<int, bool>>{{1, false}, {2, true}, {5, false}}) {
        SCOPED_TRACE(level);
        Prefs::SetInt("Level", level);
        Prefs::SetString("LevelList", R"({"levels":[]})");
        Flow().LevelSuccess(nullptr);
        EXPECT_EQ(StoredOrder().size(), renewed ? 2u : 0u);
    }
}

TEST_F(PlayOrder, ANegativeOrMistypedStoredLevelPlaysLevelZeroWithAWarning) {
    const struct {
        // Captureless lambdas convert to this plain function pointer, so every case can store its
        // value with its own type.
        void (*store)();
        const char* warning;
    } cases[] = {
        {[] { Prefs::SetInt("Level", -4); }, "negative"},
        {[] { Prefs::SetInt("Level", std::numeric_limits<int>::min()); }, "negative"},
        {[] { Prefs::SetString("Level", "3"); }, "not an integer"},
        {[] { Prefs::SetFloat("Level", 2.0f); }, "not an integer"},
    };
    Loaded(1, 3, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        c.store();
        log.Clear();
        EXPECT_EQ(Quorvel::Managers::Scene::StoredLevel(), 0);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        // The win counts from the level that was read, 0, and writes 1 as an integer, replacing
        // the negative or mistyped value.
        Flow().LevelSuccess(nullptr);
        EXPECT_EQ(Prefs::GetInt("Level"), 1);
    }
    // The last case left a proper integer behind, so reading it gives no warning.
    log.Clear();
    EXPECT_EQ(Quorvel::Managers::Scene::StoredLevel(), 1);
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST(LevelChoice, IsTheOrderEntryOfTheLevelModuloTheContent) {
    // 4 % 3 = 1, and entry 1 of the order is level 1.
    EXPECT_EQ(LevelManager::ChooseLevel({0, 1, 2}, 4, 3), 1);
    // An entry past the level count wraps as well: 0 % 1 = 0 picks entry 5, and 5 % 3 = 2.
    EXPECT_EQ(LevelManager::ChooseLevel({5}, 0, 3), 2);
    // An empty order or a level count of zero gives -1, as either would mean a remainder by zero.
    EXPECT_EQ(LevelManager::ChooseLevel({}, 0, 3), -1);
    EXPECT_EQ(LevelManager::ChooseLevel({0, 1}, 0, 0), -1);
}

TEST(NameFromPath, KeepsWhatStandsBetweenTheLastSlashAndTheLastDot) {
    EXPECT_EQ(LevelManager::NameFromPath("scenes/levels/Level1.scene"), "Level1");
    EXPECT_EQ(LevelManager::NameFromPath("Host.v2.scene"), "Host.v2");
    EXPECT_EQ(LevelManager::NameFromPath("scenes/TemplateHost"), "TemplateHost");
    // A dot before the last slash belongs to a folder and must not cut the name.
    EXPECT_EQ(LevelManager::NameFromPath("my.scenes/TemplateHost"), "TemplateHost");
}

} // namespace
