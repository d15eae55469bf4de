// The manager scene's menus drawn with real GL over a level, as the README shows them: the game panel,
// the fail, win and settings panels and the iris half closed. Each picture is written to the test's
// temporary folder (menu-*.png) and checked where its parts should show.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Resources.h"
#include "engine/ui/RectTransform.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/ui/menu/MenuManager.h"
#include "quorvel/ui/panels/SettingsPanel.h"
#include "support/GameHarness.h"

namespace {

using Quorvel::Managers::ControllerType;
using Quorvel::Managers::Events::EventRunner;

class MenuLook : public testing::Test {
protected:
    void SetUp() override {
        if (!screen.Open(540, 960)) GTEST_SKIP() << "No offscreen OpenGL ES here: " << screen.Error();
        game.drawing = &screen;
        game.Settings().controllerType = ControllerType::Swerve;
        game.Boot();
        ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
        BuildView();
        game.RunSeconds(1.5);
    }

    // A level to look at: a track under the sky, seen from behind the runner's start. It is kept in the
    // manager scene, so that it stays while levels come and go.
    void BuildView() {
        engine::Scene& kept = *engine::SceneManager::GetSceneByName("ManagerScene");
        engine::RenderSystem::Current().ambientLight = engine::Color(0.4f, 0.4f, 0.42f);
        engine::SceneObject* camera = engine::SceneObject::Create("Main Camera", &kept);
        camera->SetTag("MainCamera");
        camera->GetTransform().SetPosition({0, 3.5f, -6});
        camera->GetTransform().LookAt({0, 0, 18});
        auto* view = camera->AddComponent<engine::Camera>();
        view->clearFlags = engine::CameraClearFlags::Background;
        engine::Material* sky = engine::Material::Create("Gradient");
        sky->SetColor("_TopColor", engine::Color(0.42f, 0.68f, 0.95f));
        sky->SetColor("_BottomColor", engine::Color(0.99f, 0.84f, 0.72f));
        view->backgroundMaterial = sky;
        engine::SceneObject* sun = engine::SceneObject::Create("Sun", &kept);
        sun->GetTransform().SetRotation(engine::Quaternion::Euler(50, 30, 0));
        sun->AddComponent<engine::Light>()->intensity = 0.7f;
        engine::SceneObject* track = engine::World::Current().Clone(*engine::Resources::LoadTemplate("templates/tracks/Wavy.template"));
        engine::World::Current().MoveObjectToScene(*track, kept);
    }

    // Writes the frame and returns it.
    engine::Image Shoot(const std::string& name) {
        screen.Screenshot(testing::TempDir() + name);
        return screen.ReadPixels();
    }
    // The pixel of a part of the menu at (`x`, `y`) as shares of its rectangle, the middle by default.
    static engine::Color32 Pixel(const engine::Image& image, const engine::Component& panel, const std::string& path,
                                 float x = 0.5f, float y = 0.5f) {
        engine::Transform* part = panel.GetTransform().Find(path);
        if (!part) throw std::runtime_error("no '" + path + "' below " + panel.GetName());
        const engine::Rect r = engine::ui::RectTransform::Of(part->GetSceneObject())->WorldRect();
        return image.At(static_cast<int>(r.x + r.width * x), static_cast<int>(r.y + r.height * y));
    }
    static bool Near(engine::Color32 pixel, const engine::Color& expected) {
        const engine::Color32 want(expected);
        return std::abs(pixel.r - want.r) < 24 && std::abs(pixel.g - want.g) < 24 && std::abs(pixel.b - want.b) < 24;
    }
    Quorvel::Managers::MenuManager& Menu() { return *game.Registry().MenuManager(); }

    testing_support::GameHarness game;
    engine::OffscreenBackend screen{game.app};
};

TEST_F(MenuLook, TheGamePanelFailWinSettingsAndTheIris) {
    const engine::Color accent(1.00f, 0.55f, 0.22f), win(0.33f, 0.78f, 0.47f);
    const auto brightness = [](engine::Color32 c) { return c.r + c.g + c.b; };
    engine::Image image = Shoot("menu-game.png");
    const engine::Color32 belowTheCard = image.At(270, 100);
    auto& gamePanel = *Menu().GamePanel();
    EXPECT_TRUE(Near(Pixel(image, gamePanel, "SettingsButton", 0.1f, 0.5f), accent));
    EXPECT_TRUE(Near(Pixel(image, gamePanel, "Currencies/CurrencyUI/Punch/Icon"), engine::Color(1.0f, 0.80f, 0.20f)));

    EventRunner::LevelFail();
    game.RunSeconds(2.5);
    image = Shoot("menu-fail.png");
    EXPECT_TRUE(Near(Pixel(image, *Menu().FailPanel(), "Card/Badge"), engine::Color::white)) << "the cross";
    EXPECT_TRUE(Near(Pixel(image, *Menu().FailPanel(), "Card/Badge", 0.15f, 0.5f), engine::Color(0.91f, 0.33f, 0.33f)));
    EXPECT_TRUE(Near(Pixel(image, *Menu().FailPanel(), "Card/RetryButton", 0.05f, 0.5f), accent));
    EXPECT_LT(brightness(image.At(270, 100)), brightness(belowTheCard) * 3 / 4) << "the backdrop dims the level";

    EventRunner::LevelRestart();
    game.RunSeconds(1.5);
    EventRunner::LevelStart();
    EventRunner::LevelSuccess();
    game.RunSeconds(2.5);
    image = Shoot("menu-win.png");
    EXPECT_TRUE(Near(Pixel(image, *Menu().SuccessPanel(), "Card/Badge", 0.15f, 0.5f), win));

    EventRunner::LevelRestart();
    game.RunSeconds(1.5);
    Menu().SettingsPanel()->Open();
    game.RunSeconds(1.0);
    image = Shoot("menu-settings.png");
    EXPECT_TRUE(Near(Pixel(image, *Menu().SettingsPanel(), "Card/Sound/Switch/Knob", 0.12f, 0.5f), accent))
        << "a switch that is on";
    Menu().SettingsPanel()->Exit();
    game.RunSeconds(1.0);

    EventRunner::LoadSceneStart(true);
    game.RunSeconds(0.2);
    image = Shoot("menu-iris.png");
    EXPECT_LT(brightness(image.At(4, 4)), 40) << "the cover is closing in";
    EXPECT_GT(brightness(image.At(270, 480)), 100) << "the level still shows through the opening";
}

} // namespace
