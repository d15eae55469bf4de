// The runner as the game plays it, headless: the manager scene starts the first level, a generated
// zig-zag track with the player on it, and fingers steer it from the first press to the road's end.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/path/PathComponent.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/FinishController.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/movement/PathFollower.h"
#include "quorvel/movement/PathFollowerMove.h"
#include "quorvel/movement/PlayerController.h"
#include "support/GameHarness.h"

namespace {

using engine::LogLevel;
using engine::Vector3;
using Quorvel::Managers::ControllerType;

class RunnerOnTrack : public testing::Test {
protected:
    RunnerOnTrack() {
        game.Settings().controllerType = ControllerType::Swerve;
        game.Boot();
        game.RunUntilRaised("LevelLoaded");
        game.RunFrames(1);
        ClearTheRoad();
        Find();
    }
    // These tests are about the road: the level's items and lines, which would tip the scale or end
    // the level on the way, are taken away.
    static void ClearTheRoad() {
        engine::World& world = engine::World::Current();
        for (CollectableItem* item : world.FindObjectsOfType<CollectableItem>())
            engine::Object::DestroyImmediate(&item->GetSceneObject());
        for (FinishController* line : world.FindObjectsOfType<FinishController>())
            engine::Object::DestroyImmediate(&line->GetSceneObject());
    }
    void Find() {
        engine::World& world = engine::World::Current();
        move = world.FindObjectOfType<PathFollowerMove>();
        ASSERT_NE(move, nullptr) << "the level has no player";
        follower = move->GetSceneObject().GetComponentInParent<PathFollower>();
        ASSERT_NE(follower, nullptr);
        path = follower->CurrentPath();
        ASSERT_NE(path, nullptr) << "the player found no road under it before the level started";
    }
    engine::InputSystem& Fingers() { return engine::InputSystem::Current(); }
    float Offset() const { return move->GetTransform().GetLocalPosition().x; }
    // How far the runner is from the middle of the road, measured on the ground.
    float FromCentreLine() const {
        Vector3 at = move->GetTransform().GetPosition();
        Vector3 centre = path->GetVertexPath().GetClosestPointOnPath(at);
        at.y = centre.y = 0.0f;
        return Vector3::Distance(at, centre);
    }
    Vector3 End() const {
        const engine::VertexPath& vertices = path->GetVertexPath();
        return vertices.GetPointAtDistance(vertices.Length());
    }

    // Runs the level from the first press, calling `steer(frame)` before each frame to place the
    // finger, until the root stands at the road's end; checks the band every frame on the way.
    void RunToTheEnd(const std::function<float(int)>& fingerX, float band, float centreTolerance) {
        Fingers().FingerDown(1, {fingerX(0), 700.0f});
        ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)", 5));
        const float remaining = path->GetVertexPath().Length() - follower->Distance();
        const int allowed = static_cast<int>(std::ceil((remaining / follower->Speed + 1.0f) * 60.0f));
        for (frames = 1; frames <= allowed; ++frames) {
            Fingers().FingerMove(1, {fingerX(frames), 700.0f});
            game.RunFrames(1);
            ASSERT_LE(std::abs(Offset()), band + 1e-5f) << "frame " << frames;
            ASSERT_LE(FromCentreLine(), band + centreTolerance) << "frame " << frames;
            if (Vector3::Distance(follower->GetTransform().GetPosition(), End()) < 0.01f) break;
        }
        EXPECT_LE(frames, allowed) << "the runner did not reach the end in time";
    }

    engine::LogCapture log;
    testing_support::GameHarness game;
    PathFollowerMove* move = nullptr;
    PathFollower* follower = nullptr;
    engine::PathComponent* path = nullptr;
    int frames = 0;
};

TEST_F(RunnerOnTrack, ScriptedDragsSteerItAlongTheZigZagWithinItsBandToTheEnd) {
    // Sweeps of the finger: gentle ones, then hard ones that reach the band's edges.
    float lowest = 0.0f, highest = 0.0f;
    RunToTheEnd(
        [&](int frame) {
            const float offset = Offset();
            lowest = std::min(lowest, offset);
            highest = std::max(highest, offset);
            const float t = static_cast<float>(frame) / 60.0f;
            const float gentle = 540.0f + 300.0f * std::sin(t * 2.0f);
            const float hard = 540.0f + 530.0f * std::sin(t * 4.0f);
            return frame < 600 ? gentle : hard;
        },
        2.0f, 0.3f);
    EXPECT_LT(lowest, -1.9f) << "the drags never took it to the left edge of its band";
    EXPECT_GT(highest, 1.9f) << "the drags never took it to the right edge of its band";
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(RunnerOnTrack, AnIdleFingerKeepsItOnTheCentreLine) {
    RunToTheEnd([](int) { return 400.0f; }, 0.0f, 0.05f);
    EXPECT_EQ(Offset(), 0.0f);
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(RunnerOnTrack, AReloadedLevelStartsItsNewPlayerAndTheOldControllerIsGone) {
    Fingers().FingerDown(1, {400.0f, 700.0f});
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)", 5));
    Fingers().FingerUp(1, {400.0f, 700.0f});
    game.RunFrames(1);
    ASSERT_TRUE(move->shouldMove);
    const std::size_t handlers = game.Bus().HandlerCount(EventTypes::LevelStart);
    const engine::Ref<PathFollowerMove> old = move;
    EXPECT_EQ(game.Registry().Player.Get(), move);

    game.events->Clear();
    Quorvel::Managers::Events::EventRunner::LevelRestart();
    ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
    game.RunFrames(2);
    EXPECT_EQ(old.Get(), nullptr) << "the old player went with its level";
    Find();
    EXPECT_EQ(game.Registry().Player.Get(), move);
    EXPECT_FALSE(move->shouldMove);
    EXPECT_EQ(game.Bus().HandlerCount(EventTypes::LevelStart), handlers) << "the old controller stayed on the bus";

    Fingers().FingerDown(1, {400.0f, 700.0f});
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)", 5));
    EXPECT_TRUE(move->shouldMove);
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST(RunnerStart, WithNoControllerTypeTheRunnerRunsFromTheLevelsStartWithoutAPress) {
    engine::LogCapture log;
    testing_support::GameHarness game;
    game.Settings().controllerType = ControllerType::None;
    game.Boot();
    ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)"));
    auto* move = engine::World::Current().FindObjectOfType<PathFollowerMove>();
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->shouldMove) << "the player's controller was not listening when the level started";
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

} // namespace
