// The runner with its scale on its track, drawn offscreen as the game shows it a few seconds into the
// first level with a finger steering: the picture the README shows (runner.png in the test's
// temporary folder).

#include <gtest/gtest.h>

#include <cmath>

#include "engine/backends/OffscreenBackend.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/runtime/App.h"
#include "engine/scene/SceneManager.h"
#include "prefs/TempFolder.h"
#include "game/gameplay/GameplayTypes.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/movement/PathFollowerMove.h"
#include "quorvel/services/analytics/AnalyticsSdk.h"

namespace {

TEST(RunnerPicture, TheRunnerStandsOnItsRoadUnderTheSkyWhileItIsSteered) {
    testing_support::TempFolder folder;
    engine::Prefs::UseFolder(folder.Path());
    Quorvel::Sdk::AnalyticsSdk::UseFolder(folder.Path());
    {
        engine::App app;
        engine::OffscreenBackend backend(app);
        if (!backend.Open(540, 960)) GTEST_SKIP() << "No offscreen OpenGL ES here: " << backend.Error();
        Quorvel::RegisterFrameworkTypes();
        RegisterGameplayTypes();
        engine::SceneManager::LoadScene("ManagerScene", engine::LoadSceneMode::Single);
        // The level loads and the iris opens on it; the first press then starts it.
        backend.RunFrames(120);
        engine::InputSystem& fingers = engine::InputSystem::Current();
        fingers.FingerDown(1, {270.0f, 300.0f});
        for (int frame = 0; frame < 200; ++frame) {
            const float t = static_cast<float>(frame) / 60.0f;
            fingers.FingerMove(1, {270.0f + 160.0f * std::sin(t * 2.2f), 300.0f});
            backend.RunFrames(1);
        }
        backend.Screenshot(testing::TempDir() + "runner.png");

        // The runner's body sits where the camera projects it, drawn in its own blue.
        auto* move = engine::World::Current().FindObjectOfType<PathFollowerMove>();
        ASSERT_NE(move, nullptr);
        EXPECT_GT(move->GetTransform().GetPosition().z, 10.0f) << "the level never started";
        const engine::Camera* camera = engine::World::Current().FindObjectOfType<engine::Camera>();
        ASSERT_NE(camera, nullptr);
        const engine::Vector3 body = camera->WorldToScreenPoint(move->GetTransform().GetPosition());
        const engine::Image picture = backend.ReadPixels();
        const engine::Color32 pixel = picture.At(static_cast<int>(body.x), static_cast<int>(body.y));
        EXPECT_GT(pixel.b, pixel.r + 60) << "no runner at " << body.x << ", " << body.y;
        app.Shutdown();
    }
    engine::Prefs::Close();
    Quorvel::Sdk::AnalyticsSdk::UseFolder({});
}

} // namespace
