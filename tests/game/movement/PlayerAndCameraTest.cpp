// The player controller's movement switch on the level events, and the chase camera's follow,
// shake and modes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/runtime/Clock.h"
#include "movement/MovementTestSupport.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/movement/ChaseCam.h"
#include "quorvel/movement/MoveBase.h"
#include "quorvel/movement/PlayerController.h"
#include "support/GameHarness.h"

namespace {

using DORadizi::Gameplay::Player::PlayerController;
using engine::LogLevel;
using engine::SceneObject;
using engine::Vector3;
using Quorvel::Managers::ControllerType;
using Quorvel::Managers::Events::EventRunner;
using Quorvel::Utility::ChaseCam;

class Player : public testing::Test {
protected:
    // Waits until the booted level's own start has passed. Controllers created in the tests
    // therefore miss it, and see only the events a test raises itself.
    Player() {
        game.Settings().controllerType = ControllerType::None;
        game.Boot();
        game.RunUntilRaised("LevelStart(0)");
    }
    engine::LogCapture log;
    testing_support::GameHarness game;
};

TEST_F(Player, TheMovementGoesOnAtEachStartAndOffAtTheFirstOutcome) {
    SceneObject* object = SceneObject::Create("player");
    auto* move = object->AddComponent<SwipeMove>();
    // The movement is added first, so it is already on the object when the controller comes.
    object->AddComponent<PlayerController>();
    // The controller joins the bus during this frame; an event raised earlier would not reach it.
    game.RunFrames(1);
    ASSERT_FALSE(move->shouldMove);

    EventRunner::LevelStart();
    EXPECT_TRUE(move->shouldMove);
    EventRunner::LevelSuccess();
    EXPECT_FALSE(move->shouldMove);
    // A late second outcome must leave the movement off rather than toggle it. The end of the test
    // repeats this with the outcomes swapped.
    EventRunner::LevelFail();
    EXPECT_FALSE(move->shouldMove);
    // A restart starts the same level's controller again: its handlers outlive the level's end.
    EventRunner::LevelRestart();
    EventRunner::LevelStart();
    EXPECT_TRUE(move->shouldMove);
    EventRunner::LevelFail();
    EventRunner::LevelSuccess();
    EXPECT_FALSE(move->shouldMove);
}

TEST_F(Player, WithoutAMovementEachEventWarnsAndNothingElseHappens) {
    SceneObject::Create("player")->AddComponent<PlayerController>();
    game.RunFrames(1);
    // Drops what start-up logged, so that the count below covers just the three events.
    log.Clear();
    EventRunner::LevelStart();
    EventRunner::LevelSuccess();
    EventRunner::LevelFail();
    const std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "You did not implement QV Move!"), 3);
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(Player, ADestroyedControllerLeavesTheBus) {
    const auto handlers = [this] { return game.Bus().HandlerCount(EventTypes::LevelStart); };
    // Counted as a difference, since the booted game may have handlers of its own for this event.
    const std::size_t before = handlers();
    SceneObject* object = SceneObject::Create("player");
    object->AddComponent<SwipeMove>();
    object->AddComponent<PlayerController>();
    game.RunFrames(1);
    EXPECT_EQ(handlers(), before + 1);
    engine::Object::Destroy(object);
    // Gives the destruction a frame to take effect before the handlers are counted again.
    game.RunFrames(1);
    EXPECT_EQ(handlers(), before);
}

class Camera : public movement_tests::MovementTest {
protected:
    Camera() {
        // A fixed seed makes whatever draws on the shared generator, and so the run, repeatable.
        engine::Random::InitState(7);
        player = SceneObject::Create("player");
        // Both the follow point and the target are children of the player, so their local
        // positions are offsets from it: the point above and behind, the target ahead.
        point = SceneObject::Create("point", player->GetTransform());
        point->GetTransform().SetLocalPosition({0.0f, 5.0f, -8.0f});
        target = SceneObject::Create("target", player->GetTransform());
        target->GetTransform().SetLocalPosition({0.0f, 1.0f, 4.0f});
        SceneObject* object = SceneObject::Create("camera");
        // Kept inactive while the fields are filled, so the camera does not begin its work before
        // it has a follow point and a target.
        object->SetActive(false);
        cam = object->AddComponent<ChaseCam>();
        cam->moveTo = {&point->GetTransform()};
        cam->lookAt = &target->GetTransform();
        cam->shakeDuration = 0.0f;
        object->SetActive(true);
    }
    // Its dot product with TowardsTarget is the cosine of the angle between them: above 0.9999
    // means within about 0.8 degrees, below 0.99 more than about 8 degrees off.
    Vector3 Looking() const { return cam->GetTransform().Forward(); }
    Vector3 TowardsTarget() const {
        return (target->GetTransform().GetPosition() - cam->GetTransform().GetPosition()).Normalized();
    }

    SceneObject* player = nullptr;
    SceneObject* point = nullptr;
    SceneObject* target = nullptr;
    ChaseCam* cam = nullptr;
};

// The authored time is 0.5, so slow follow is 2. Multiplying the current value at each call would
// make it 8 after the second.
TEST_F(Camera, SlowFollowIsFourTimesTheAuthoredTimeHoweverOftenItIsAsked) {
    cam->DisableRotation();
    cam->DisableRotation();
    EXPECT_FLOAT_EQ(cam->chaseTime, 2.0f);
    cam->EnableRotation();
    EXPECT_FLOAT_EQ(cam->chaseTime, 0.5f);
}

// A mode is an index into moveTo. With two points, 0 and 1 are valid, and a bad index leaves the
// mode as it was.
TEST_F(Camera, ModesOutsideTheFollowPointsAreIgnored) {
    SceneObject* side = SceneObject::Create("side", player->GetTransform());
    cam->moveTo.push_back(&side->GetTransform());
    cam->SetCameraMode(1);
    EXPECT_EQ(cam->CameraMode(), 1);
    cam->SetCameraMode(2);
    cam->SetCameraMode(-1);
    EXPECT_EQ(cam->CameraMode(), 1);
}

TEST_F(Camera, GlidesToTheFollowPointAndLooksAtTheTarget) {
    // Four seconds at 60 frames a second, eight times the chase time, so the glide has all but
    // ended.
    Frames(240);
    EXPECT_LT(Vector3::Distance(cam->GetTransform().GetPosition(), point->GetTransform().GetPosition()), 0.01f);
    EXPECT_GT(Vector3::Dot(Looking(), TowardsTarget()), 0.9999f);
    // The finish view swings the follow point to the side.
    cam->Finish();
    // Finish moves the follow point, not the camera, which would glide there over later frames.
    EXPECT_EQ(point->GetTransform().GetLocalPosition(), Vector3(-6.0f, 0.0f, 0.0f));
}

// A camera with no follow points stands still and only looks at its target: an authored event that
// asks it to shake or take the finish view changes nothing, and throws nothing.
TEST_F(Camera, WithoutFollowPointsShakeAndFinishDoNothing) {
    cam->moveTo.clear();
    Frames(2);
    const Vector3 standing = cam->GetTransform().GetPosition();
    EXPECT_NO_THROW(cam->Shake());
    EXPECT_NO_THROW(cam->Finish());
    EXPECT_FALSE(cam->IsShaking());
    Frames(10);
    EXPECT_EQ(cam->GetTransform().GetPosition(), standing);
    EXPECT_GT(Vector3::Dot(Looking(), TowardsTarget()), 0.9999f);
}

TEST_F(Camera, AShakeIgnoresTheTargetUntilItEndsAndLastsHalfASecondOverTheDecreaseFactor) {
    Frames(240);
    cam->decreaseFactor = 2.0f;
    cam->Shake();
    // Seen from the follow point, the target goes from direction (0, -4, 12) to (6, -4, 12). The
    // cosine between the two is about 0.90, well under the 0.99 tested below, so a camera that
    // kept tracking would be noticed.
    target->GetTransform().SetLocalPosition({6.0f, 1.0f, 4.0f});
    int shaking = 0;
    // The limit of 100 ends the loop even if the shake never does.
    while (cam->IsShaking() && shaking < 100) {
        Frames(1);
        ++shaking;
        // Asked again because the frame that ends the shake may already turn the camera back.
        if (cam->IsShaking()) {
            EXPECT_LT(Vector3::Dot(Looking(), TowardsTarget()), 0.99f) << "frame " << shaking;
        }
    }
    // 0.25 s of game time at 60 frames a second: 15 frames, or 16 where the sum rounds short.
    EXPECT_GE(shaking, 15);
    EXPECT_LE(shaking, 16);
    // One frame is enough: the view snaps to the target and does not glide as the position does.
    Frames(1);
    EXPECT_GT(Vector3::Dot(Looking(), TowardsTarget()), 0.9999f);

    // With the time scale at 0 a shake never ends.
    cam->Shake();
    engine::Time::SetTimeScale(0.0f);
    // Two seconds' worth of frames, eight times as long as the shake lasted above.
    Frames(120);
    EXPECT_TRUE(cam->IsShaking());
    // Set through a static call, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1.0f);
}

} // namespace
