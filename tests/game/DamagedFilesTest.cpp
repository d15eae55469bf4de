// The game started from a damaged installation, as a broken download or a full disk leaves it: a file
// the game can do without (a sound, a picture, a counter's or a reward's template) is left out with an
// error naming it and the first level still starts; a file it cannot run without stops it with an
// error and a notice that say the installation is damaged, naming that file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "quorvel/core/scene/EssentialScene.h"
#include "support/GameHarness.h"
#include "support/ShippedCopy.h"

namespace {

using engine::LogLevel;
using testing::HasSubstr;
using testing_support::ShippedCopy;

struct Damage {
    const char* name;
    const char* file;
    bool cut;  // cut short rather than missing
    // What the error adds after naming the file; empty for a file the game cannot run without.
    const char* consequence;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

bool SomeErrorSays(const engine::LogCapture& log, const std::string& first, const std::string& second) {
    for (const std::string& error : log.Texts(LogLevel::Error))
        if (error.find(first) != std::string::npos && error.find(second) != std::string::npos) return true;
    return false;
}

class DamagedInstallation : public testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        if (GetParam().cut)
            files.Cut(GetParam().file);
        else
            files.Remove(GetParam().file);
        harness = std::make_unique<testing_support::GameHarness>();
    }

    engine::LogCapture log;
    ShippedCopy files;
    std::unique_ptr<testing_support::GameHarness> harness;
};

using FileTheGameCanDoWithout = DamagedInstallation;
using FileTheGameCannotRunWithout = DamagedInstallation;

TEST_P(FileTheGameCanDoWithout, IsLeftOutByNameAndTheFirstLevelStarts) {
    harness->Settings().controllerType = Quorvel::Managers::ControllerType::None;
    harness->Boot();
    ASSERT_TRUE(harness->RunUntilRaised("LevelStart(0)")) << testing::PrintToString(log.Texts(LogLevel::Error));
    EXPECT_TRUE(SomeErrorSays(log, GetParam().file, GetParam().consequence))
        << testing::PrintToString(log.Texts(LogLevel::Error));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "installation is damaged"));
}

INSTANTIATE_TEST_SUITE_P(
    ManagerScene, FileTheGameCanDoWithout,
    testing::Values(Damage{"MissingSound", "sounds/Put.wav", false, "that sound stays silent"},
                    Damage{"CutMusic", "sounds/Music.wav", true, "that sound stays silent"},
                    Damage{"MissingPicture", "ui/sprites/Gear.png", false, "drawn as a plain rectangle"},
                    Damage{"CutSprite", "ui/sprites/KnobOn.asset", true, "drawn as a plain rectangle"},
                    Damage{"MissingCounterTemplate", "templates/ui/CurrencyUI.template", false, "its key gives none"},
                    Damage{"MissingRewardTemplate", "templates/ui/FlyingCurrency.template", false,
                           "that pool stays empty"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// The lines of the notice on the screen, or empty when none is shown.
std::string Notice() {
    std::string text;
    for (engine::ui::Text* label : engine::World::Current().FindObjectsOfType<engine::ui::Text>()) {
        const engine::Transform* parent = label->GetSceneObject().GetTransform().GetParent();
        if (parent && parent->GetSceneObject().GetName() == "ScreenNotice") text += label->GetText() + "\n";
    }
    return text;
}

TEST_P(FileTheGameCannotRunWithout, StopsItWithANoticeThatTheInstallationIsDamagedNamingTheFile) {
    Quorvel::Managers::Scene::LoadEssentialScene("ManagerScene");
    harness->RunFrames(5);
    EXPECT_TRUE(SomeErrorSays(log, "The game's installation is damaged: " + std::string(GetParam().file), "reinstall"))
        << testing::PrintToString(log.Texts(LogLevel::Error));
    EXPECT_THAT(Notice(), HasSubstr("The game cannot start"));
    EXPECT_THAT(Notice(), HasSubstr(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    ManagerScene, FileTheGameCannotRunWithout,
    testing::Values(Damage{"CutMenus", "templates/ui/Menu.template", true, ""},
                    Damage{"MissingManagerScene", "scenes/ManagerScene.scene", false, ""},
                    Damage{"MissingLevelList", "data/LevelManager.asset", false, ""},
                    Damage{"CutGameSettings", "Managers/GameSettings.asset", true, ""}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace
