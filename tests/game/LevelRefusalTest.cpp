// Levels that cannot be played, through the real manager scene: a level whose scene does not load, or
// that could never be won, is refused with an error naming it, and the game goes on to the next level
// that can be played; only when none can is the player told so on the screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/level/LevelManager.h"
#include "support/GameHarness.h"
#include "support/ShippedCopy.h"

namespace {

using engine::Json;
using engine::LogLevel;
using Quorvel::Managers::ControllerType;
using Quorvel::Managers::Events::EventRunner;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;
using testing_support::PlacementOf;
using testing_support::ShippedCopy;

struct Slip {
    const char* name;
    // Damages the second level (scenes/levels/Level2.scene) in the copy of the shipped files.
    std::function<void(const ShippedCopy&)> damage;
    // What the error gives as the reason.
    const char* reason;
};

void PrintTo(const Slip& slip, std::ostream* out) { *out << slip.name; }

const std::string kLevel2 = "scenes/levels/Level2.scene";

std::vector<Slip> Slips() {
    return {
        {"MissingScene", [](const ShippedCopy& files) { files.Remove(kLevel2); }, "cannot read the file"},
        {"DuplicateIds",
         [](const ShippedCopy& files) {
             files.Edit(kLevel2, [](Json& level) {
                 level["objects"].push_back({{"id", 7}, {"name", "A"}});
                 level["objects"].push_back({{"id", 7}, {"name", "B"}});
             });
         },
         "id 7 is used twice"},
        {"TrackWithNoPoints",
         [](const ShippedCopy& files) {
             // Its own track, so only this level is hit.
             files.Edit("templates/tracks/levels/Level2.template", [](Json& track) {
                 for (Json& component : track["object"]["components"])
                     if (component["type"] == "Engine.PathComponent")
                         component["fields"]["bezierPath"]["anchors"] = Json::array();
             });
         },
         "at least one anchor"},
        {"FinishWithoutItsTrigger",
         [](const ShippedCopy& files) {
             files.Edit(kLevel2, [](Json& level) {
                 PlacementOf(level, "templates/level/Finish.template")["overrides"]["components[1].enabled"] = false;
             });
         },
         "no enabled trigger collider"},
        {"FinishWithoutItsController",
         [](const ShippedCopy& files) {
             files.Edit(kLevel2, [](Json& level) {
                 PlacementOf(level, "templates/level/Finish.template")["overrides"]["components[2].enabled"] = false;
             });
         },
         "no final finish line"},
        {"FinishBesideTheRoad",
         [](const ShippedCopy& files) {
             files.Edit(kLevel2, [](Json& level) {
                 PlacementOf(level, "templates/level/Finish.template")["overrides"]["components[0].fields.offset"] = 12;
             });
         },
         "does not reach across the road"},
        // The runner's Mover holds, after its transform, the detector, collider and body its movement
        // needs, then the movement itself.
        {"RunnerWithoutItsBody",
         [](const ShippedCopy& files) {
             files.Edit(kLevel2, [](Json& level) {
                 PlacementOf(level, "templates/Player.template")["overrides"]["children[0].components[2].enabled"] = false;
             });
         },
         "moves with no body"},
        {"RunnerThatCannotMove",
         [](const ShippedCopy& files) {
             files.Edit(kLevel2, [](Json& level) {
                 PlacementOf(level, "templates/Player.template")["overrides"]["children[0].components[3].enabled"] = false;
             });
         },
         "its runner cannot move"},
        {"FinishOnlyHalfwayAcross",
         [](const ShippedCopy& files) {
             files.Edit(kLevel2, [](Json& level) {
                 PlacementOf(level, "templates/level/Finish.template")["overrides"]["components[0].fields.offset"] = 3;
             });
         },
         "does not reach across the road"},
    };
}

class RefusedLevel : public testing::TestWithParam<Slip> {
protected:
    void SetUp() override {
        GetParam().damage(files);
        harness = std::make_unique<testing_support::GameHarness>();
        harness->Settings().controllerType = ControllerType::None;
        harness->Boot();
    }
    // Ends the level in play with a win, as the win panel's button does.
    void Win() {
        EventRunner::LevelSuccess();
        EventRunner::LevelFinish();
    }

    engine::LogCapture log;
    ShippedCopy files;
    std::unique_ptr<testing_support::GameHarness> harness;
};

TEST_P(RefusedLevel, IsNamedAndTheNextPlayableLevelStartsAfterTheWinBeforeIt) {
    testing_support::GameHarness& game = *harness;
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)"));
    Win();
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(2)")) << "no level came after the win";
    game.RunSeconds(1.5);

    EXPECT_THAT(game.SceneNames(), Contains("Level3"));
    EXPECT_THAT(game.SceneNames(), Not(Contains("Level2")));
    EXPECT_EQ(engine::Prefs::GetInt("Level"), 2);
    const std::vector<std::string> errors = log.Texts(LogLevel::Error);
    bool named = false;
    for (const std::string& error : errors)
        named = named || (error.find("level 'Level2' (scenes/levels/Level2.scene) cannot be played") != std::string::npos &&
                          error.find(GetParam().reason) != std::string::npos);
    EXPECT_TRUE(named) << testing::PrintToString(errors);
    EXPECT_EQ(game.events->Count("LevelLoaded"), 2) << "a refused level raised LevelLoaded";
}

INSTANTIATE_TEST_SUITE_P(AuthoringSlips, RefusedLevel, testing::ValuesIn(Slips()),
                         [](const testing::TestParamInfo<Slip>& info) { return std::string(info.param.name); });

// The text of the notice on the screen, or empty when none is shown.
std::string Notice() {
    std::string text;
    for (engine::ui::Text* label : engine::World::Current().FindObjectsOfType<engine::ui::Text>())
        if (label->GetSceneObject().GetTransform().GetParent() &&
            label->GetSceneObject().GetTransform().GetParent()->GetSceneObject().GetName() == "ScreenNotice")
            text += label->GetText() + "\n";
    return text;
}

TEST(NoPlayableLevel, IsSaidOnTheScreenAndTheStoredProgressStaysWhereItWas) {
    engine::LogCapture log;
    ShippedCopy files;
    // Every level's runner carries the same animation controller.
    files.Cut("anim/Runner.controller");
    testing_support::GameHarness game;
    game.Settings().controllerType = ControllerType::None;
    engine::Prefs::SetInt("Level", 1);
    game.Boot();
    game.RunSeconds(2);

    EXPECT_EQ(game.events->Count("LevelLoaded"), 0);
    EXPECT_EQ(engine::Prefs::GetInt("Level"), 1) << "levels passed over counted as progress";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no level the play order leads to can be played"));
    // The first level is a tutorial: after it the play order leads only to the others.
    for (const char* level : {"Level2", "Level3"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("level '") + level + "'")) << level << " was not named";
    EXPECT_THAT(Notice(), HasSubstr("No level can be played"));
}

} // namespace

namespace {

TEST(RefusedLevelTemplate, IsNamedAndTheFlowGoesOnInTemplateModeToo) {
    engine::LogCapture log;
    testing_support::GameHarness game;
    game.Levels().levelType = Quorvel::Managers::LevelTypes::Template;
    game.Levels().levelTemplates[1] = nullptr;
    game.Settings().controllerType = ControllerType::None;
    game.Boot();
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)"));
    EventRunner::LevelSuccess();
    EventRunner::LevelFinish();
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(2)")) << "no level came after the win";

    // The shipped loop starts past the two templates, so it loops over both: the first plays again.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "(levelTemplates[1] of data/LevelManager.asset) cannot be played: its "
                                              "template is not set"));
    EXPECT_EQ(engine::Prefs::GetInt("Level"), 2);
    EXPECT_THAT(game.SceneNames(), Contains("TemplateHost"));
    EXPECT_THAT(Notice(), Not(HasSubstr("No level can be played")));
}

} // namespace
