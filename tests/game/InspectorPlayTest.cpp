// The inspector over the shipped game, driven as a developer tuning a level drives it: keys, clicks,
// the wheel and typed numbers go into the game's input. It lists the manager scene and the level,
// finds the runner's scale in the tree, and its `percentage` decides when the scale fails; a gain the
// scale refuses is shown and not taken, undo puts the old one back, and the tuned scale saves as a
// template that loads back the same. InspectorPicture draws docs/inspector.png (inspector.png in the
// test's temporary folder).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/backends/OffscreenBackend.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/ScaleController.h"
#include "inspector/InspectorDriver.h"
#include "support/GameHarness.h"

namespace {

using inspector_tests::InspectorDriver;
using testing::HasSubstr;

// The scale, where the tree shows it: in the level's root, on the runner's shoulders.
constexpr const char* kScaleInTree = "object:Level1/Level1/Player/Mover/Model/Torso/ScaleMount/Scale";
constexpr const char* kPercentage = "field:ScaleController.percentage";

// A copy of the shipped assets to play from, so that what the inspector saves stays in the test.
class AssetsCopy {
public:
    AssetsCopy() : previous_(engine::AssetRoot()) {
        std::filesystem::copy(previous_, folder_ / "assets", std::filesystem::copy_options::recursive);
        engine::SetAssetRoot((folder_ / "assets").string());
    }
    ~AssetsCopy() { engine::SetAssetRoot(previous_); }

private:
    testing_support::TempFolder folder_;
    std::string previous_;
};

// Opens the tree down to the scale, a click on each arrow, scrolling the tree as it grows, and
// selects it; then scrolls the window to its percentage.
void SelectTheScale(InspectorDriver& driver) {
    const engine::InspectorItem* top = driver.Find("scene:ManagerScene");
    ASSERT_NE(top, nullptr);
    const engine::Vector2 tree = InspectorDriver::Centre(*top);
    std::string path = "Level1";
    ASSERT_TRUE(driver.Click("toggle:scene:" + path));
    for (const char* name : {"Level1", "Player", "Mover", "Model", "Torso", "ScaleMount"}) {
        path += std::string("/") + name;
        ASSERT_TRUE(driver.ScrollTo("toggle:object:" + path, tree));
        driver.Click("toggle:object:" + path);
    }
    ASSERT_TRUE(driver.ScrollTo(kScaleInTree, tree));
    driver.Click(kScaleInTree);
    const engine::InspectorItem* name = driver.Find("field:Engine.SceneObject.name");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(driver.ScrollTo(kPercentage, InspectorDriver::Centre(*name)));
}

class InspectorPlay : public testing::Test {
protected:
    void SetUp() override {
        game.Boot();
        ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
        game.RunFrames(30);
        scale = engine::World::Current().FindObjectOfType<ScaleController>();
        ASSERT_NE(scale, nullptr);
    }

    std::string Text(const std::string& item) {
        const engine::InspectorItem* found = driver.Find(item);
        return found ? found->text : "";
    }
    // Five units of mass land in pan 0, as an item's trigger tells the pan.
    void LoadPanZero() {
        Cubbie& pan = *scale->Cubbies[0];
        pan.TotalMass += 5.0f;
        scale->CalculateBalance();
    }

    AssetsCopy assets;
    testing_support::GameHarness game;
    InspectorDriver driver{game.app, [this](int frames) { game.RunFrames(frames); }};
    ScaleController* scale = nullptr;
};

TEST_F(InspectorPlay, ItListsTheScenesAndThePercentageTypedIntoItDecidesWhenTheScaleFails) {
    driver.Press(engine::Key::F1);
    ASSERT_TRUE(driver.inspector.IsOpen());
    EXPECT_NE(driver.Find("scene:ManagerScene"), nullptr);
    EXPECT_NE(driver.Find("scene:Level1"), nullptr);
    SelectTheScale(driver);
    EXPECT_EQ(driver.inspector.Selected(), &scale->GetSceneObject());
    EXPECT_EQ(Text(kPercentage), "10.0");

    // A gain the scale's setter refuses is shown with its reason, and the scale keeps its own.
    ASSERT_TRUE(driver.Enter(kPercentage, "150"));
    EXPECT_EQ(scale->percentage, 10.0f);
    EXPECT_THAT(Text("error:ScaleController.percentage"), HasSubstr("percentage 150 is outside 0 to 100"));

    // At a gain of 8, five units in one pan tilt it by 40: it holds.
    ASSERT_TRUE(driver.Enter(kPercentage, "8"));
    EXPECT_EQ(scale->percentage, 8.0f);
    EXPECT_EQ(driver.inspector.FindItem("error:ScaleController.percentage"), nullptr);
    game.events->Clear();
    LoadPanZero();
    game.RunSeconds(1.0);
    EXPECT_NEAR(scale->currentfloat, -40.0f, 0.01f);
    EXPECT_EQ(game.events->Count("LevelFail"), 0);

    // Undone, the gain is the shipped 10 again, and the next change of balance tips the scale.
    ASSERT_TRUE(driver.Click("undo"));
    EXPECT_EQ(scale->percentage, 10.0f);
    scale->CalculateBalance();
    game.RunSeconds(1.0);
    EXPECT_EQ(game.events->Count("LevelFail"), 1);
}

TEST_F(InspectorPlay, TheTunedScaleSavesAsATemplateThatLoadsBackTheSame) {
    driver.Press(engine::Key::F1);
    SelectTheScale(driver);
    ASSERT_TRUE(driver.Enter(kPercentage, "25"));
    const engine::InspectorItem* percentage = driver.Find(kPercentage);
    ASSERT_NE(percentage, nullptr);
    ASSERT_TRUE(driver.ScrollTo("template path", InspectorDriver::Centre(*percentage)));
    ASSERT_TRUE(driver.Enter("template path", "templates/scale/Tuned.template"));
    ASSERT_TRUE(driver.Click("save template"));
    EXPECT_EQ(Text("status"), "Saved templates/scale/Tuned.template");

    const engine::SceneObject* loaded = engine::Resources::LoadTemplate("templates/scale/Tuned.template");
    ASSERT_NE(loaded, nullptr);
    const auto* tuned = loaded->GetComponent<ScaleController>();
    ASSERT_NE(tuned, nullptr);
    EXPECT_EQ(tuned->percentage, 25.0f);
    ASSERT_EQ(tuned->Cubbies.size(), 2u);
    EXPECT_EQ(tuned->Cubbies[0]->scaleController.Get(), tuned) << "references inside the scale stay inside";
    EXPECT_EQ(engine::SaveTemplate(*loaded), engine::SaveTemplate(scale->GetSceneObject()));
}

TEST(InspectorPicture, TheInspectorOverARunningLevelWithTheScaleSelected) {
    AssetsCopy assets;
    testing_support::GameHarness game;
    engine::OffscreenBackend drawing(game.app);
    if (!drawing.Open(540, 960)) GTEST_SKIP() << "No offscreen OpenGL ES here: " << drawing.Error();
    game.drawing = &drawing;
    InspectorDriver driver(game.app, [&](int frames) { game.RunFrames(frames); });
    game.Boot();
    ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
    // The frames on the way are drawn without multisampling, which llvmpipe spends most on; the
    // picture's frames with it, as the game draws.
    engine::RenderSystem& render = engine::RenderSystem::Current();
    const int samples = render.antiAliasing;
    render.antiAliasing = 1;
    game.RunFrames(60);
    // A finger starts the level and steers a little, on the game's side of the screen.
    driver.input.FingerDown(1, {400.0f, 150.0f});
    for (int frame = 0; frame < 60; ++frame) {
        driver.input.FingerMove(1, {400.0f + 60.0f * std::sin(static_cast<float>(frame) / 15.0f), 150.0f});
        game.RunFrames(1);
    }
    driver.input.FingerUp(1, {400.0f, 150.0f});
    driver.Press(engine::Key::F1);
    SelectTheScale(driver);
    render.antiAliasing = samples;
    game.RunFrames(2);
    drawing.Screenshot(testing::TempDir() + "inspector.png");

    // The window is drawn over the game: its dark panel beside its first button, the game's sky beside it.
    const engine::InspectorItem* pause = driver.Find("pause");
    ASSERT_NE(pause, nullptr);
    const engine::Image picture = drawing.ReadPixels();
    const engine::Color32 panel =
        picture.At(static_cast<int>(pause->rect.XMin() - 3.0f), static_cast<int>(pause->rect.Center().y));
    EXPECT_LT(panel.r + panel.g + panel.b, 200) << "no panel behind the toolbar";
    const engine::Color32 beside = picture.At(530, 950);
    EXPECT_GT(beside.r + beside.g + beside.b, 300) << "the game is not seen beside the window";
    game.app.Shutdown();
}

} // namespace
