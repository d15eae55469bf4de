// The manager scene's menus drawn with real GL over the first level, as the README shows them: the
// game panel, the settings, fail and win panels, the iris half closed and rewards on their way. Each picture is written to
// the test's temporary folder (menu-*.png) and checked where its parts should show.

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/ui/RectTransform.h"
#include "quorvel/core/events/EventRunner.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "quorvel/ui/currency/CurrencyDrop.h"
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
        game.Settings().failPanelAppearTime = 0.3f;
        game.Settings().successPanelAppearTime = 0.3f;
        game.Boot();
        ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
        game.RunSeconds(1.5);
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

TEST_F(MenuLook, TheGamePanelSettingsFailIrisAndWin) {
    const engine::Color accent(1.00f, 0.55f, 0.22f), fail(0.91f, 0.33f, 0.33f);
    const auto brightness = [](engine::Color32 c) { return c.r + c.g + c.b; };
    engine::Image image = Shoot("menu-game.png");
    const engine::Color32 belowTheCard = image.At(270, 100);
    auto& gamePanel = *Menu().GamePanel();
    EXPECT_TRUE(Near(Pixel(image, gamePanel, "SettingsButton", 0.1f, 0.5f), accent));
    EXPECT_TRUE(Near(Pixel(image, gamePanel, "Currencies/CurrencyUI/Punch/Icon"), engine::Color(1.0f, 0.80f, 0.20f)));

    Menu().SettingsPanel()->Open();
    game.RunSeconds(0.5);
    image = Shoot("menu-settings.png");
    EXPECT_TRUE(Near(Pixel(image, *Menu().SettingsPanel(), "Card/Sound/Switch/Knob", 0.12f, 0.5f), accent))
        << "a switch that is on";
    Menu().SettingsPanel()->Exit();
    game.RunSeconds(0.5);

    EventRunner::LevelFail();
    game.RunSeconds(0.8);
    image = Shoot("menu-fail.png");
    EXPECT_TRUE(Near(Pixel(image, *Menu().FailPanel(), "Card/Badge"), engine::Color::white)) << "the cross";
    EXPECT_TRUE(Near(Pixel(image, *Menu().FailPanel(), "Card/Badge", 0.15f, 0.5f), fail));
    EXPECT_TRUE(Near(Pixel(image, *Menu().FailPanel(), "Card/RetryButton", 0.05f, 0.5f), accent));
    EXPECT_LT(brightness(image.At(270, 100)), brightness(belowTheCard) * 3 / 4) << "the backdrop dims the level";

    game.events->Clear();
    static_cast<Quorvel::Managers::Menu::FailPanel*>(Menu().FailPanel())->HandleRestartButton();
    game.RunSeconds(0.25);
    image = Shoot("menu-iris.png");
    EXPECT_LT(brightness(image.At(4, 4)), 40) << "the cover is closing in";
    EXPECT_GT(brightness(image.At(270, 480)), 100) << "the level still shows through the opening";

    ASSERT_TRUE(game.RunUntilRaised("LoadSceneFinish"));
    game.RunSeconds(0.8);
    EventRunner::LevelStart();
    EventRunner::LevelSuccess();
    game.RunSeconds(0.8);
    image = Shoot("menu-win.png");
    EXPECT_TRUE(Near(Pixel(image, *Menu().SuccessPanel(), "Card/NextButton", 0.05f, 0.5f), accent));
}

TEST_F(MenuLook, RewardsPopOutOfTheRoadAndFlyToTheCounter) {
    Quorvel::Managers::CurrencyDropManager& drops = *game.Registry().CurrencyDropManager();
    const engine::Vector3 runner = engine::Camera::Main()->GetTransform().GetPosition() + engine::Vector3(0, -4, 9);
    // The coin and the note turn into icons flying to the counter; the stone stays a while on the road.
    engine::Random::InitState(3);
    const float across[] = {-2.0f, 2.4f, 0.0f};
    for (int i = 0; i < 3; ++i)
        drops.CurrencyDropElement(static_cast<CurrencyDropElement>(i), runner + engine::Vector3(across[i], 1, 0), 1.0f, 5, 0,
                                  true, i == 1 ? 3.0f : 0.1f, 1.2f, 0.5f);
    game.RunSeconds(0.95);
    const engine::Image image = Shoot("menu-rewards.png");
    // The coins on their way are drawn at the counter's icon size, whatever the screen.
    int gold = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const engine::Color32 c = image.At(x, y);
            gold += c.r > 230 && c.g > 180 && c.b < 90;
        }
    const engine::Rect icon = engine::ui::RectTransform::Of(
        Menu().GamePanel()->currencyParent->Find("CurrencyUI/Punch/Icon")->GetSceneObject())->WorldRect();
    EXPECT_LT(gold, static_cast<int>(icon.width * icon.height * 3.5f)) << "three icons at most, none blown up";
}

} // namespace
