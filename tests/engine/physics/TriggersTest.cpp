/*
 * Moves bodies and colliders through trigger volumes and checks which enter and exit notifications
 * come out, and in what order. TriggerLog gathers them as "hearer:Enter:other", and Take() hands
 * over what has come in since the last call, so each expectation covers only the steps between.
 * Volumes made with Trigger() log without further setup, while other objects are heard where a
 * test adds a TriggerLog to them. The later tests put handlers on a volume that throw, destroy the
 * other object or try to step the world again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

using engine::Collider;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vector3;
using physics_test::PhysicsTest;
using physics_test::TriggerLog;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Triggers = PhysicsTest;

TEST_F(Triggers, AFallingBodyEntersAndLeavesAVolumeOnceEachAndBothObjectsHear) {
    Collider* volume = Trigger("Volume", {0, 5, 0});
    volume->GetComponent<engine::BoxCollider>()->SetSize({4, 1, 4});
    Rigidbody* ball = Body<engine::SphereCollider>("Ball", {0, 12, 0});
    ball->GetSceneObject().AddComponent<TriggerLog>();
    headless.RunSeconds(2.0);
    // The volume's underside is at y = 4.5, so a ball below 3 has fallen right through: the
    // trigger reported it without holding it up.
    EXPECT_LT(ball->GetTransform().GetPosition().y, 3.0f);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Volume:Enter:Ball", "Ball:Enter:Volume", "Volume:Exit:Ball",
                                                "Ball:Exit:Volume"));
}

TEST_F(Triggers, AKinematicBodyMovedByItsTransformEntersAndLeavesAStaticTrigger) {
    Trigger("FinishLine", {0, 0, 10});
    Rigidbody* player = Body<engine::CapsuleCollider>("Player", {0, 0, 0}, true);
    player->GetSceneObject().AddComponent<TriggerLog>();
    // 9.5 units in 19 moves, half a unit each, ends at the near face of the unit zone, z = 9.5.
    // The exit is awaited only after the second run, which carries the player out past z = 10.5.
    MoveThrough(player->GetSceneObject(), {0, 0, 0}, {0, 0, 9.5f}, 19);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("FinishLine:Enter:Player", "Player:Enter:FinishLine"));
    MoveThrough(player->GetSceneObject(), {0, 0, 9.5f}, {0, 0, 20}, 21);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("FinishLine:Exit:Player", "Player:Exit:FinishLine"));
}

TEST_F(Triggers, StaticCollidersInsideAMovingKinematicTriggerAreReported) {
    // The player's pan: a volume carried by the player's kinematic body, passing over two rocks.
    Rigidbody* player = Body("Player", {0, 0, 0}, true);
    // The pan has no body of its own. Being a child of the player it moves as part of that
    // kinematic body, which is what lets it meet rocks that have none.
    Trigger("Pan", {0, 1, 0}, &player->GetTransform());
    Solid("Rock", {0, 1, 4})->GetSceneObject().AddComponent<TriggerLog>();
    Solid("Stone", {0, 1, 8})->GetSceneObject().AddComponent<TriggerLog>();
    // The rocks stand 4 apart and each move is 0.25, so the pan is clear of the first before it
    // reaches the second. That fixes the order of all eight lines.
    MoveThrough(player->GetSceneObject(), {0, 0, 0}, {0, 0, 12}, 48);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Pan:Enter:Rock", "Rock:Enter:Pan", "Pan:Exit:Rock", "Rock:Exit:Pan",
                                                "Pan:Enter:Stone", "Stone:Enter:Pan", "Pan:Exit:Stone",
                                                "Stone:Exit:Pan"));
}

TEST_F(Triggers, ItemsFrozenOnAMovingBodyMeetAStaticTrigger) {
    Trigger("Water", {0, 1.2f, 8});
    Rigidbody* player = Body("Player", {0, 0, 0}, true);
    // At y = 1.2 the item goes through the middle of the water, which begins at y = 0.7, while the
    // player's own box passes beneath. The item keeps its own kinematic body although it is
    // carried by another, and is reported under its own name.
    Rigidbody* item = Body<engine::SphereCollider>("Item", {0, 1.2f, 0}, true, &player->GetTransform());
    item->GetSceneObject().AddComponent<TriggerLog>();
    MoveThrough(player->GetSceneObject(), {0, 0, 0}, {0, 0, 12}, 48);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Water:Enter:Item", "Item:Enter:Water", "Water:Exit:Item",
                                                "Item:Exit:Water"));
}

TEST_F(Triggers, WhatTouchesABoxIsFoundWhereverItLiesAgainstIt) {
    // A unit box, turned 45 degrees about the vertical where `turned`, and a ball of `radius` at
    // `offset` from its centre; each case stands far from the others.
    struct Case {
        const char* what;
        bool turned;
        Vector3 offset;
        float radius;
        bool touches;
    };
    // The near misses are chosen so that a rougher test would get them wrong. Off the corner, the
    // ball's centre is 0.28 from the corner at (0.5, 0.5), more than its radius of 0.25, though
    // the bounds overlap. Turned by 45 degrees, the box reaches 0.71 along x, so a ball at 0.6 is
    // inside; along the diagonal its face is at 0.5, while the ball at (0.45, 0.45) is 0.64 out.
    const std::vector<Case> cases = {
        {"wholly inside", false, {0.1f, 0, 0}, 0.1f, true},
        {"centre inside, reaching out of every side", false, {0, 0, 0}, 2.0f, true},
        {"centre outside, poking in", false, {0.8f, 0, 0}, 0.5f, true},
        {"just apart", false, {1.1f, 0, 0}, 0.5f, false},
        {"off a corner, within its bounds", false, {0.7f, 0.7f, 0}, 0.25f, false},
        {"inside a corner of the turned box", true, {0.6f, 0, 0}, 0.05f, true},
        {"where the turned box left its unturned place", true, {0.45f, 0, 0.45f}, 0.05f, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Vector3 site(static_cast<float>(i) * 20.0f, 0, 0);
        engine::BoxCollider* box = Trigger("Box" + std::to_string(i), site);
        if (cases[i].turned) box->GetTransform().SetEulerAngles({0, 45, 0});
        Rigidbody* ball = Body<engine::SphereCollider>("Ball" + std::to_string(i), site + cases[i].offset, true);
        ball->GetComponent<engine::SphereCollider>()->SetRadius(cases[i].radius);
    }
    Steps(1);
    const std::vector<std::string> heard = TriggerLog::Take();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string enter = "Box" + std::to_string(i) + ":Enter:Ball" + std::to_string(i);
        // Counting one exact line leaves the order among the boxes open, and still catches an
        // entry that is reported twice.
        EXPECT_EQ(std::count(heard.begin(), heard.end(), enter), cases[i].touches ? 1 : 0) << cases[i].what;
    }
}

TEST_F(Triggers, EachColliderOfABodyIsItsOwnContact) {
    // A body of two boxes: one inside the volume, one far outside it.
    Trigger("Volume", {0, 0, 0});
    Rigidbody* body = Body("Body", {0, 0, 0}, true);
    // Near and Far have no bodies and belong to their parent's, yet a contact carries the name of
    // the collider's own object. The parent's box, also inside the volume, is therefore a separate
    // line beside Near.
    Solid("Near", {0.2f, 0, 0}, &body->GetTransform())->SetSize({0.2f, 0.2f, 0.2f});
    Solid("Far", {5, 0, 0}, &body->GetTransform());
    body->GetComponent<engine::BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
    Steps(1);
    const std::vector<std::string> heard = TriggerLog::Take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Volume:Enter:Near"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Volume:Enter:Body"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Volume:Enter:Far"), 0);
}

TEST_F(Triggers, CollidersWithoutABodyOnEitherSideNeverMeet) {
    Trigger("Zone", {0, 0, 0});
    Collider* wall = Solid("Wall", {5, 0, 0});
    wall->GetSceneObject().AddComponent<TriggerLog>();
    // The wall is carried through the zone from one side to the other by its transform. Both
    // objects have a log, so silence means that no contact was made, not that nobody listened.
    MoveThrough(wall->GetSceneObject(), {5, 0, 0}, {-5, 0, 0}, 20);
    EXPECT_THAT(TriggerLog::Take(), IsEmpty());
}

TEST_F(Triggers, ChangesOfOneStepAreReportedEndedFirstThenInCreationOrder) {
    Trigger("Left", {-3, 0, 0});
    Trigger("Right", {3, 0, 0});
    Rigidbody* mover = Body("Mover", {-3, 0, 0}, true);
    Rigidbody* second = Body("Second", {3, 0, 0}, true);
    Steps(1);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Left:Enter:Mover", "Right:Enter:Second"));
    // The two bodies trade places between steps, so one step has two contacts to end and two to
    // begin. Within each group Left comes before Right, as they were created, even where Left's
    // partner is the younger Second.
    mover->GetTransform().SetPosition({3, 0, 0});
    second->GetTransform().SetPosition({-3, 0, 0});
    Steps(1);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Left:Exit:Mover", "Right:Exit:Second", "Left:Enter:Second",
                                                "Right:Enter:Mover"));
}

TEST_F(Triggers, DeactivatingOrDestroyingEndsContactsWithoutALaterNotification) {
    Trigger("Zone", {0, 0, 0});
    Rigidbody* first = Body("First", {0, 0, 0}, true);
    Rigidbody* second = Body("Second", {0.2f, 0, 0}, true);
    Rigidbody* third = Body("Third", {-0.2f, 0, 0}, true);
    Steps(1);
    EXPECT_EQ(TriggerLog::Take().size(), 3u);

    // Three ways for a contact to end without anything moving: the object goes inactive, the
    // collider is disabled, the object is destroyed.
    first->GetSceneObject().SetActive(false);
    second->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    SceneObject::Destroy(&third->GetSceneObject());
    headless.RunFrames(1);
    // Several steps give an exit that was merely held back the time to appear.
    Steps(5);
    EXPECT_THAT(TriggerLog::Take(), IsEmpty());

    // Back inside, it is a new contact.
    first->GetSceneObject().SetActive(true);
    // Second's collider is still disabled and Third is gone, so First alone enters again.
    Steps(1);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Zone:Enter:First"));
}

// Destroys every collider that enters its own object's volume, at once.
class Shredder : public engine::Component {
    ENGINE_OBJECT(Shredder, engine::Component, "Tests.Shredder")
public:
    // Acts while the entry is still being handed round, so the remaining listeners would otherwise
    // be told of an object that no longer exists.
    void OnTriggerEnter(Collider& other) override { SceneObject::DestroyImmediate(&other.GetSceneObject()); }
};

// Fails on each entry, to show that the handlers after it still run and that the error ends up in
// the log.
class Thrower : public engine::Component {
    ENGINE_OBJECT(Thrower, engine::Component, "Tests.TriggerThrower")
public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("handler failed"); }
};

TEST_F(Triggers, HandlersThatFailOrDestroyTheOtherSideLeaveNoStaleNotification) {
    engine::LogCapture log;
    Collider* zone = Trigger("Zone", {0, 0, 0});
    // The order of adding matters: the thrower stands before the shredder, so the victim's
    // destruction also proves that an exception does not stop the round.
    zone->GetSceneObject().AddComponent<Thrower>();
    zone->GetSceneObject().AddComponent<Shredder>();
    zone->GetSceneObject().AddComponent<TriggerLog>();
    Body("Victim", {0, 0, 0}, true)->GetSceneObject().AddComponent<TriggerLog>();
    Steps(3);
    // The first log hears the entry; the shredder then ends the victim before its own side or the
    // second log could.
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Zone:Enter:Victim"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "handler failed"));
    // Only the zone's collider is left. The extra steps above brought neither an exit nor a second
    // entry for the victim.
    EXPECT_EQ(Physics().ColliderCount(), 1u);
}

class Restepper : public engine::Component {
    ENGINE_OBJECT(Restepper, engine::Component, "Tests.Restepper")
public:
    void OnTriggerEnter(Collider&) override { engine::PhysicsWorld::Current().Simulate(0.02f); }
};

TEST_F(Triggers, SteppingFromInsideANotificationIsRefused) {
    engine::LogCapture log;
    Trigger("Zone", {0, 0, 0})->GetSceneObject().AddComponent<Restepper>();
    Body("Body", {0, 0, 0}, true);
    // The refusal shows up as a logged error, and the outer step still returns to the test.
    Steps(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot step inside a trigger notification"));
}

TEST_F(Triggers, TurningATriggerSolidOrItsBodyAwayIsAContactChange) {
    Collider* zone = Trigger("Zone", {0, 0, 0});
    Rigidbody* body = Body("Body", {0, 0, 0}, true);
    Steps(1);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Zone:Enter:Body"));
    // Nothing moves in this test and the two boxes overlap throughout, so each line comes from a
    // change of kind alone, told at the next step.
    zone->SetTrigger(false);
    Steps(1);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Zone:Exit:Body"));
    zone->SetTrigger(true);
    Steps(1);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Zone:Enter:Body"));
    body->SetEnabled(false);  // the box is static now, so it no longer meets the static zone
    Steps(1);
    EXPECT_THAT(TriggerLog::Take(), ElementsAre("Zone:Exit:Body"));
}

} // namespace
