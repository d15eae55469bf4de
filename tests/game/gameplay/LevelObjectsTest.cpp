// The objects a level places along its track, on the real bus, physics and frames of the running
// game: lines, throwers, pullers, water and the runner's animation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/AnimController.h"
#include "game/gameplay/FinishController.h"
#include "game/gameplay/ItemHopper.h"
#include "game/gameplay/ItemForces.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/WaterFloating.h"
#include "quorvel/core/events/EventRunner.h"
#include "support/GameHarness.h"

using engine::Rigidbody;
using engine::SceneObject;
using engine::Vector3;
using testing_support::GameHarness;

namespace {

// Everything is placed far from the level the game loaded, without gravity unless a test wants it.
const Vector3 kSite{500.0f, 0.0f, 0.0f};

// Boots the whole game once per test and waits until its level has started. Tests then add their
// own volumes and bodies at the far site, run frames, and read the bodies, the recorded events or
// the warnings gathered here.
class LevelObjectsTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameplayTypes();
        game.Settings().controllerType = Quorvel::Managers::ControllerType::None;
        game.Boot();
        // If the level never starts, this fatal check in SetUp keeps the test body from running.
        ASSERT_TRUE(game.RunUntilRaised("LevelStart(0)"));
        // Drops what booting raised, so the counts in the tests hold only their own events.
        game.events->Clear();
        // Connected after the boot, so warnings from loading the level are not gathered.
        sink = engine::Log::AddSink([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
        });
    }

    // A trigger box of `size` at `position` carrying T.
    template <class T>
    T* Volume(const std::string& name, const Vector3& position, const Vector3& size = Vector3::one) {
        // The object is active from the start, so the component is added with its default fields
        // and the tests set others on the returned pointer. A component that needs its fields
        // while waking has to be built inactive, as the hopper is.
        SceneObject* object = SceneObject::Create(name);
        object->GetTransform().SetPosition(kSite + position);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(true);
        return object->AddComponent<T>();
    }

    // A small ball with a body, tagged as given.
    Rigidbody* Body(const std::string& name, const std::string& tag, const Vector3& position, bool kinematic = false) {
        SceneObject* object = SceneObject::Create(name);
        object->SetTag(tag);
        object->GetTransform().SetPosition(kSite + position);
        object->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        Rigidbody* body = object->AddComponent<Rigidbody>();
        // Without gravity a body stays where it was put, or keeps the velocity it was given, so a
        // change in its motion comes from the volume under test.
        body->SetUseGravity(false);
        body->SetKinematic(kinematic);
        return body;
    }

    // Sets the position directly, so a body jumps there and touches nothing on the way; the
    // physics notices the new place on its next step.
    static void MoveTo(Rigidbody& body, const Vector3& position) { body.GetTransform().SetPosition(kSite + position); }

    GameHarness game;
    engine::ScopedConnection sink;
    std::vector<std::string> warnings;
};

TEST_F(LevelObjectsTest, AScoreLineRaisesPassedScoreOnEveryCrossingAndTheFinishWins) {
    Volume<FinishController>("Score Line", {0, 0, 0});
    FinishController* finish = Volume<FinishController>("Finish", {0, 0, 10});
    finish->end = true;
    Rigidbody* runner = Body("Runner", "Player", {0, 0, -3}, true);
    Rigidbody* item = Body("Item", "Throwable", {0, 0, -3}, true);

    // The runner has to leave the box between crossings for a second entry to be seen. Three
    // frames are 0.05 s, enough for a physics step of 0.02 s, and 3 units away is well clear of a
    // box of size 1.
    for (int crossing = 0; crossing < 2; ++crossing) {
        MoveTo(*runner, {0, 0, 0});
        MoveTo(*item, {0, 0, 0});
        game.RunFrames(3);
        MoveTo(*runner, {0, 0, -3});
        MoveTo(*item, {0, 0, -3});
        // The item makes the same moves as the runner, so a line that ignored the tag would count
        // four.
        game.RunFrames(3);
    }
    EXPECT_EQ(game.events->Count("PassedScore"), 2) << "once per crossing, and only for the player";
    EXPECT_EQ(game.events->Count("LevelSuccess"), 0);

    MoveTo(*runner, {0, 0, 10});
    game.RunFrames(3);
    EXPECT_EQ(game.events->Count("LevelSuccess"), 1);
    // The finish raises only the win; it does not count as a score line as well.
    EXPECT_EQ(game.events->Count("PassedScore"), 2);
}

TEST_F(LevelObjectsTest, AThrowerGivesAnItemOneImpulseAlongItsForward) {
    ThrowObject* thrower = Volume<ThrowObject>("Thrower", {0, 0, 0}, {2, 2, 2});
    thrower->GetTransform().SetEulerAngles({0, 90, 0});  // forward is +x
    thrower->throwForce = 6.0f;
    Rigidbody* item = Body("Item", "Throwable", {0, 0, -3});
    item->SetMass(2.0f);
    // Half a unit behind the item, and with a radius of 0.2 each, the two balls never touch and
    // pass no velocity to each other.
    Rigidbody* stone = Body("Stone", "Untagged", {0, 0, -3.5f});
    item->SetVelocity({0, 0, 5});
    stone->SetVelocity({0, 0, 5});
    // In one second both balls cross the box completely, from z = -3 to 2 and from -3.5 to 1.5. A
    // push repeated on each step inside would leave the item with far more than 3.
    game.RunFrames(60);
    EXPECT_NEAR(item->GetVelocity().x, 3.0f, 1e-3f) << "6 of momentum on 2 of mass";
    EXPECT_NEAR(item->GetVelocity().z, 5.0f, 1e-3f);
    EXPECT_NEAR(stone->GetVelocity().x, 0.0f, 1e-6f) << "only throwables are thrown";
}

TEST_F(LevelObjectsTest, AThrowableWithoutABodyOfItsOwnIsPassedOverWithAWarningNamingIt) {
    Volume<ThrowObject>("Thrower", {0, 0, 0}, {2, 2, 2});
    ObjectPuller* puller = Volume<ObjectPuller>("Puller", {0, 0, 8});
    // With all layers included, the missing body is the only reason left for the puller to pass
    // the cube over.
    puller->affectedLayers = engine::LayerMask::Everything();
    // The item's collider rides on a body one object up, so the thrower and the puller find no body.
    Rigidbody* carrier = Body("Carrier", "Untagged", {0, 5, -3});
    SceneObject* loose = SceneObject::Create("Loose Cube");
    loose->SetTag("Throwable");
    loose->GetTransform().SetParent(&carrier->GetTransform(), false);
    // Five below the carrier, the cube travels at the height of the two volumes while the
    // carrier's own ball stays clear above them.
    loose->GetTransform().SetLocalPosition({0, -5, 0});
    loose->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    carrier->SetVelocity({0, 0, 6});
    // In 2.5 s the cube moves 15 units, from z = -3 to 12, through the thrower at 0 and then the
    // puller at 8. That fixes the order of the two warnings. It is inside the puller for several
    // physics steps, yet only one warning may come from there.
    game.RunFrames(150);
    EXPECT_NEAR(carrier->GetVelocity().x, 0.0f, 1e-6f);
    std::vector<std::string> named;
    for (const std::string& line : warnings)
        if (line.find("\"Loose Cube\"") != std::string::npos) named.push_back(line);
    ASSERT_EQ(named.size(), 2u) << "once from the thrower, once from the puller however long it stays";
    EXPECT_NE(named[0].find("ThrowObject \"Thrower\""), std::string::npos) << named[0];
    EXPECT_NE(named[1].find("ObjectPuller \"Puller\""), std::string::npos) << named[1];
}

TEST_F(LevelObjectsTest, APullerDrawsBodiesOnItsLayersTowardItsCentreAndLeavesOneAtTheCentre) {
    ObjectPuller* puller = Volume<ObjectPuller>("Puller", {0, 0, 0});
    puller->gravityStrength = 5.0f;  // a force of 40
    puller->affectedLayers = engine::LayerMask::Of({8});
    Rigidbody* near = Body("Near", "Throwable", {1, 0, 0});
    Rigidbody* centre = Body("Centre", "Throwable", {0, 0, 0});
    // As far from the centre as Near, so only its layer can keep it from being pulled.
    Rigidbody* otherLayer = Body("Other Layer", "Throwable", {0, 0, 1});
    Rigidbody* far = Body("Far", "Throwable", {0, 2, 0});
    near->GetSceneObject().SetLayer(8);
    centre->GetSceneObject().SetLayer(8);
    far->GetSceneObject().SetLayer(8);
    // Stops after the first physics step that moves Near, because the expected speed is that of a
    // single step. A frame of 1/60 s is shorter than a step of 0.02 s, so a frame may pass without
    // one and none holds two.
    for (int frame = 0; frame < 10 && near->GetVelocity().x == 0.0f; ++frame) game.RunFrames(1);
    // One step of 0.02 s: 40 x 0.02 of momentum on 1 of mass.
    EXPECT_NEAR(near->GetVelocity().x, -0.8f, 1e-3f);
    EXPECT_NEAR(near->GetVelocity().y, 0.0f, 1e-4f);
    EXPECT_EQ(centre->GetVelocity(), Vector3::zero) << "no direction at the centre";
    EXPECT_EQ(otherLayer->GetVelocity(), Vector3::zero) << "not on the puller's layers";
    EXPECT_EQ(far->GetVelocity(), Vector3::zero) << "out of reach";
}

TEST_F(LevelObjectsTest, WaterLetsGoOfAnItemUntilTheScoreLineIsPassed) {
    Volume<WaterFloating>("Water", {0, 0, 0}, {4, 1, 4});
    SceneObject* pan = SceneObject::Create("Pan");
    pan->GetTransform().SetPosition(kSite + Vector3(0, 0, -4));
    Rigidbody* first = Body("First", "Throwable", {0, 0, -4}, true);
    Rigidbody* second = Body("Second", "Throwable", {0.5f, 0, -4}, true);
    first->GetTransform().SetParent(&pan->GetTransform());
    second->GetTransform().SetParent(&pan->GetTransform());
    // One frame lets the water start and listen for the score line before anything enters it.
    game.RunFrames(1);

    first->GetTransform().SetParent(nullptr);
    MoveTo(*first, {0, 0, 0});
    first->GetTransform().SetParent(&pan->GetTransform());
    game.RunFrames(3);
    EXPECT_EQ(first->GetTransform().GetParent(), nullptr);
    EXPECT_FALSE(first->IsKinematic());

    Quorvel::Managers::Events::EventRunner::PassedScore();
    // Moving the pan carries the second item into the water with it. This time the score line has
    // been passed, so the item must keep both its parent and its kinematic state.
    pan->GetTransform().SetPosition(kSite);
    game.RunFrames(3);
    EXPECT_EQ(second->GetTransform().GetParent(), &pan->GetTransform()) << "after the score line it stays in its pan";
    EXPECT_TRUE(second->IsKinematic());
}

TEST_F(LevelObjectsTest, WaterGoneWithItsLevelIsNeverCalledAgain) {
    // The running game may have handlers of its own, so the test compares with this count and not
    // with zero.
    const std::size_t before = game.Bus().HandlerCount(EventTypes::PassedScore);
    WaterFloating* old = Volume<WaterFloating>("Old Water", {0, 0, 0});
    // The count is checked after a frame, by which time the water has added its handler.
    game.RunFrames(1);
    EXPECT_EQ(game.Bus().HandlerCount(EventTypes::PassedScore), before + 1);
    engine::Object::DestroyImmediate(&old->GetSceneObject());
    EXPECT_EQ(game.Bus().HandlerCount(EventTypes::PassedScore), before) << "the water took its handler with it";
    WaterFloating* fresh = Volume<WaterFloating>("New Water", {0, 0, 4});
    game.RunFrames(1);
    // With the old water destroyed, this call may reach only the new one; a handler left behind
    // would run on an object that is gone.
    Quorvel::Managers::Events::EventRunner::PassedScore();
    EXPECT_TRUE(fresh->passed);
    EXPECT_EQ(game.events->Count("PassedScore"), 1);
}

// The controller holds just the three bools that the tests read, with no states or clips.
engine::AnimatorController* RunnerParameters() {
    auto* controller = engine::Asset::Create<engine::AnimatorController>();
    for (const char* name : {"Run", "Idle", "Fail"}) {
        engine::AnimatorParameter parameter;
        parameter.name = name;
        parameter.type = engine::ParameterType::Bool;
        controller->parameters.push_back(parameter);
    }
    return controller;
}

AnimController* Character(engine::AnimatorController* controller) {
    SceneObject* object = SceneObject::Create("Character");
    // Inactive until the animator has its controller, so neither component wakes without it. The
    // scene-load call is then made by hand, because this object was not part of a loaded scene.
    object->SetActive(false);
    object->AddComponent<engine::Animator>()->controller = controller;
    auto* character = object->AddComponent<AnimController>();
    object->SetActive(true);
    character->OnSceneLoadComplete();
    return character;
}

TEST_F(LevelObjectsTest, TheCharacterRunsFromTheStartStandsOnAWinAndSlumpsALittleAfterAFail) {
    AnimController* character = Character(RunnerParameters());
    engine::Animator& animator = *character->Anim;
    Quorvel::Managers::Events::EventRunner::LevelStart();
    EXPECT_TRUE(animator.GetBool("Run"));
    EXPECT_FALSE(animator.GetBool("Idle"));

    Quorvel::Managers::Events::EventRunner::LevelSuccess();
    // Read with no frame in between, so the handler has to act during the call itself, unlike the
    // fail, which waits.
    EXPECT_FALSE(animator.GetBool("Run")) << "at once";
    EXPECT_TRUE(animator.GetBool("Idle"));

    Quorvel::Managers::Events::EventRunner::LevelFail();
    // The two checks lie on either side of the delay: 41 frames are 0.68 s and 43 are 0.72 s.
    // Frame 42 would fall on 0.7 s itself, where rounding could decide.
    game.RunFrames(41);  // 0.68 s
    EXPECT_FALSE(animator.GetBool("Fail"));
    game.RunFrames(2);
    EXPECT_TRUE(animator.GetBool("Fail")) << "0.7 s after the fail";
}

TEST_F(LevelObjectsTest, AHopperHoldsItsItemsUntilTheRunnerComesWithinReachThenLetsThemFall) {
    Rigidbody* item = Body("Item", "Throwable", {0, 6, 0});
    // Gravity is on, so only the hopper's hold keeps the item up; no frame runs before the hopper
    // wakes and takes it.
    item->SetUseGravity(true);
    SceneObject* object = SceneObject::Create("Hopper");
    object->SetActive(false);  // awakened with its items set, as a loaded level is
    object->GetTransform().SetPosition(kSite);
    auto* reach = object->AddComponent<engine::BoxCollider>();
    reach->SetSize({2, 2, 2});
    reach->SetTrigger(true);
    ItemHopper* hopper = object->AddComponent<ItemHopper>();
    hopper->items.push_back(item);
    object->SetActive(true);
    EXPECT_TRUE(item->IsKinematic());

    // Made kinematic and sent in first, so the reach is entered by something that is not the
    // player before the runner comes.
    Rigidbody* stranger = Body("Stranger", "Throwable", {0, 0, -3}, true);
    Rigidbody* runner = Body("Runner", "Player", {0, 0, -3}, true);
    MoveTo(*stranger, {0, 0, 0});
    game.RunFrames(10);
    EXPECT_TRUE(item->IsKinematic()) << "only the runner releases it";
    EXPECT_FLOAT_EQ(item->GetTransform().GetPosition().y, 6.0f);

    MoveTo(*runner, {0, 0, 0});
    // Half a second of free fall at 9.81 is about 1.2 units, which takes the item from 6 to below
    // 5.
    game.RunFrames(30);
    EXPECT_FALSE(item->IsKinematic());
    EXPECT_LT(item->GetTransform().GetPosition().y, 5.0f) << "falling";
    EXPECT_TRUE(hopper->released);
}

} // namespace
