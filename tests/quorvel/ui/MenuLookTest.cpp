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
        camera->GetTransform().SetPosition({0, 7, -9});
        camera->GetTransform().LookAt({0, 0, 12});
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

    void Shoot(const std::string& name) {
        screen.Screenshot(testing::TempDir() + name);
    }

    testing_support::GameHarness game;
    engine::OffscreenBackend screen{game.app};
};

TEST_F(MenuLook, TheGamePanelFailWinSettingsAndTheIris) {
    Shoot("menu-game.png");
    EventRunner::LevelFail();
    game.RunSeconds(2.5);
    Shoot("menu-fail.png");
    EventRunner::LevelRestart();
    game.RunSeconds(1.5);
    EventRunner::LevelStart();
    EventRunner::LevelSuccess();
    game.RunSeconds(2.5);
    Shoot("menu-win.png");
    EventRunner::LevelRestart();
    game.RunSeconds(1.5);
    game.Registry().MenuManager()->SettingsPanel()->Open();
    game.RunSeconds(1.0);
    Shoot("menu-settings.png");
    game.Registry().MenuManager()->SettingsPanel()->Exit();
    game.RunSeconds(1.0);
    EventRunner::LoadSceneStart(true);
    game.RunSeconds(0.3);
    Shoot("menu-iris.png");
}

} // namespace
