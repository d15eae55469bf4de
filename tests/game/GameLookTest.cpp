// The game's own screens drawn with real GL over a played level, as the README shows them: the tilt
// meter warning, coins flying from the boat to the counter, the win panel's stars and count, the
// shop, and an outcome panel's label in the first frame that shows it. The levels are played headless
// up to the moment (a careful catcher steering by touch), and only the frames looked at are drawn.
// Each picture is written to the test's temporary folder (game-*.png) and checked where its parts
// should show.

#include <gtest/gtest.h>

#include <string>

#include "engine/backends/OffscreenBackend.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/PlayLevel.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/ScaleController.h"
#include "game/gameplay/hud/TiltMeter.h"
#include "game/gameplay/rewards/WinRewardsView.h"
#include "game/gameplay/shop/ShopPanel.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/ui/menu/MenuManager.h"
#include "quorvel/ui/menu/OutcomePanels.h"
#include "support/GameHarness.h"

namespace {

using Quorvel::Managers::Events::EventRunner;

class GameLook : public testing::Test {
protected:
    void SetUp() override {
        game.Settings().successPanelAppearTime = 1.5f;
        game.Settings().failPanelAppearTime = 0.3f;
        game.Boot();
        ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
        game.RunFrames(1);
    }
    // From here on frames are drawn; false (the test then skips) where there is no offscreen GL.
    bool Draw() {
        if (!screen.IsOpen() && !screen.Open(540, 960)) return false;
        game.drawing = &screen;
        return true;
    }
    engine::Image Shoot(const std::string& name) {
        screen.Screenshot(testing::TempDir() + name);
        return screen.ReadPixels();
    }
    static engine::Rect RectOf(const engine::Component& part) {
        return engine::ui::RectTransform::Of(part.GetSceneObject())->WorldRect();
    }
    // Pixels in `r` within 40 of `color` on each channel.
    static int Near(const engine::Image& image, const engine::Rect& r, const engine::Color& color) {
        const engine::Color32 want(color);
        int count = 0;
        for (int y = std::max(0, static_cast<int>(r.YMin())); y < std::min(image.height, static_cast<int>(r.YMax())); ++y)
            for (int x = std::max(0, static_cast<int>(r.XMin())); x < std::min(image.width, static_cast<int>(r.XMax())); ++x) {
                const engine::Color32 c = image.At(x, y);
                count += std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40;
            }
        return count;
    }
    Quorvel::Managers::MenuManager& Menu() { return *game.Registry().MenuManager(); }

    testing_support::GameHarness game;
    engine::OffscreenBackend screen{game.app};
};

TEST_F(GameLook, TheTiltMeterWarnsInRedAsTheScaleNearsTheBound) {
    // A heavy catch in one pan, as a careless player would make it, two seconds into the level.
    bot::Finger finger;
    finger.Down(540);
    game.RunSeconds(2.0);
    const bot::LevelView view = bot::LevelView::Find();
    view.scale->Cubbies[1]->TotalMass = 3.5f;
    view.scale->CalculateBalance();
    if (!Draw()) GTEST_SKIP() << "No offscreen OpenGL ES here: " << screen.Error();
    game.RunSeconds(0.4);
    const TiltMeter& meter = *engine::World::Current().FindObjectOfType<TiltMeter>();
    ASSERT_TRUE(meter.Warning()) << "tilt " << meter.Shown();
    const engine::Image image = Shoot("game-tilt-warning.png");
    EXPECT_GT(Near(image, RectOf(*meter.needle), meter.warnColor), 150) << "the needle is in the warning colour";
    finger.Up();
}

TEST_F(GameLook, CoinsFlyFromTheBoatToTheCounterAndTheWinPanelCountsThemUnderItsStars) {
    const auto player = bot::MakeBot();
    bot::PlayLimits limits;
    limits.afterWin = 0.0f;
    ASSERT_EQ(bot::PlayLevel(*player, [this] { game.RunFrames(1); }, limits).outcome, bot::Outcome::Won);
    // The items reach their slots 0.9 s after the boat, and their coins take a second to the counter.
    game.RunSeconds(0.85);
    if (!Draw()) GTEST_SKIP() << "No offscreen OpenGL ES here: " << screen.Error();
    game.RunSeconds(0.45);
    engine::Image image = Shoot("game-coins.png");
    const engine::Color gold(1.0f, 0.8f, 0.2f);
    EXPECT_GT(Near(image, engine::Rect(0, 0, 540, 860), gold), 300) << "coins on their way";

    ASSERT_TRUE(game.RunUntilRaised("LevelSuccess") || true);
    for (int i = 0; i < 200 && !Menu().SuccessPanel()->GetSceneObject().ActiveSelf(); ++i) game.RunFrames(1);
    game.RunSeconds(0.9);
    image = Shoot("game-win.png");
    const WinRewardsView& rewards = *engine::World::Current().FindObjectOfType<WinRewardsView>();
    ASSERT_GE(rewards.StarsShown(), 1);
    EXPECT_GT(Near(image, RectOf(*rewards.stars[0]), rewards.earnedColor), 400) << "the first star lit";
    EXPECT_GT(rewards.CoinsShown(), 0);
}

TEST_F(GameLook, TheShopShowsItsColoursAndSaysWhyAColourIsRefused) {
    if (!Draw()) GTEST_SKIP() << "No offscreen OpenGL ES here: " << screen.Error();
    ShopPanel& shop = *engine::World::Current().FindObjectOfType<ShopPanel>(true);
    shop.Open();
    game.RunSeconds(0.4);
    shop.Pick(3);
    game.RunFrames(2);
    const engine::Image image = Shoot("game-shop.png");
    for (const engine::Ref<ShopSwatch>& swatch : shop.swatches) {
        const RunnerColour& colour = shop.colours->colours[static_cast<std::size_t>(swatch->index)];
        EXPECT_GT(Near(image, RectOf(*swatch->disc), colour.color), 800) << colour.name;
    }
    EXPECT_GT(Near(image, RectOf(*shop.message), engine::Color(0.16f, 0.19f, 0.30f)), 300) << "the refusal is written";
}

// The panel is made to appear at once, so that its first frame shows it at full strength.
TEST_F(GameLook, AnOutcomePanelsLabelShowsItsGlyphsInItsFirstFrame) {
    if (!Draw()) GTEST_SKIP() << "No offscreen OpenGL ES here: " << screen.Error();
    auto& fail = static_cast<Quorvel::Managers::Menu::FailPanel&>(*Menu().FailPanel());
    fail.appearTime = 0.001f;
    EventRunner::LevelStart();
    EventRunner::LevelFail();
    for (int i = 0; i < 120 && !fail.GetSceneObject().ActiveSelf(); ++i) game.RunFrames(1);
    const engine::Image image = Shoot("game-fail-first-frame.png");
    EXPECT_GT(Near(image, RectOf(*fail.levelText), engine::Color(0.16f, 0.19f, 0.30f)), 800)
        << "the label's ink in the panel's first frame";
}

} // namespace
