/*
 * Checks how the masses in two pans become a tilt and how the tilt ends the level. A change in a
 * pan sets the balance at once, and a tween then eases currentfloat towards the balance times the
 * percentage. When a frame finds the tilt at 42 or beyond on either side, the level fails and
 * finish is set, which holds back further fails. Some tests send items through the pans, while
 * others write currentfloat directly to reach a bound without the tween.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ScaleFixture.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "quorvel/core/events/EventRunner.h"

namespace {

using Quorvel::Managers::Events::EventRunner;
using scale_test::ScaleTest;

TEST_F(ScaleTest, TheBalanceIsPanOneMinusPanZeroAndTheTiltSettlesOnItTimesThePercentage) {
    struct Case {
        std::vector<std::string> pan0, pan1;
        float balance;
    };
    const Case cases[] = {
        {{"Medium"}, {}, -2.0f},
        {{}, {"Large"}, 3.0f},
        {{"Small", "Medium"}, {"Large"}, 0.0f},
        {{"Large", "Large"}, {"Small", "Medium"}, -3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.balance));
        // Only the totals are reset; the items of earlier rows stay in the pans. This works
        // because the balance comes from the totals and not from the lists.
        Pan(0).TotalMass = Pan(1).TotalMass = 0;
        for (const std::string& kind : c.pan0) Enter(Pan(0), Item(kind));
        for (const std::string& kind : c.pan1) Enter(Pan(1), Item(kind));
        EXPECT_FLOAT_EQ(scale->balance, c.balance);
        // Long enough for the tween to end. With a percentage of 10 the largest tilt here is 30,
        // so no row comes near the bound of 42.
        game.RunSeconds(0.3);
        EXPECT_NEAR(scale->currentfloat, c.balance * scale->percentage, 1e-4f);
    }
}

TEST_F(ScaleTest, EqualMassesBringTheTiltBackToLevel) {
    Enter(Pan(0), Item("Medium"));
    game.RunSeconds(0.3);
    EXPECT_NEAR(scale->currentfloat, -20.0f, 1e-4f);
    Enter(Pan(1), Item("Medium"));
    // The balance is level at once, but the tilt gets there only after its tween has run.
    EXPECT_EQ(scale->balance, 0.0f);
    game.RunSeconds(0.3);
    EXPECT_EQ(scale->currentfloat, 0.0f);
    EXPECT_EQ(Fails(), 0);
}

TEST_F(ScaleTest, TheLevelFailsOnceInTheFirstFrameTheEasedTiltReachesTheBound) {
    // Percentage 10 and mass 5 in pan 0: the tilt heads for -50 and crosses -42 on the way.
    Enter(Pan(0), Item("Large"));
    Enter(Pan(0), Item("Medium"));
    std::vector<float> tilts;
    // One frame at a time, so that the tilt of each frame is on record and can be matched with the
    // frame of the fail.
    for (int i = 0; i < 30; ++i) {
        game.RunFrames(1);
        tilts.push_back(scale->currentfloat);
    }
    ASSERT_EQ(Fails(), 1);
    // Turns the recorded frame into an index into tilts. If the loop began after frame 100,
    // game.frame is now 130, and a fail in frame 109 gives 109 - 100 - 1 = 8.
    const int failFrame = game.events->FrameOf("LevelFail") - (game.frame - 30) - 1;
    ASSERT_GT(failFrame, 0);
    EXPECT_LE(tilts[failFrame], -42.0f);
    EXPECT_GT(tilts[failFrame - 1], -42.0f) << "the tilt was at the bound a frame earlier";
    EXPECT_NEAR(tilts.back(), -50.0f, 1e-4f) << "the tween goes on to its target";
    EXPECT_TRUE(scale->finish);
}

TEST_F(ScaleTest, BothBoundsFailAndATiltJustInsideDoesNot) {
    struct Case {
        float tilt;
        int fails;
    };
    for (const Case c : {Case{41.99f, 0}, Case{-41.99f, 0}, Case{42.0f, 1}, Case{-42.0f, 1}}) {
        SCOPED_TRACE(c.tilt);
        game.events->Clear();
        // A fail leaves this set, and the row after it could then never fail.
        scale->finish = false;
        scale->currentfloat = c.tilt;
        // Three frames, so that a fail raised again in each of them would be counted.
        game.RunFrames(3);
        EXPECT_EQ(Fails(), c.fails);
    }
}

TEST_F(ScaleTest, AfterASuccessNoTiltFailsTheLevel) {
    EventRunner::LevelSuccess();
    EXPECT_TRUE(scale->finish);
    // Far past the bound, so finish is all that keeps the level from failing.
    scale->currentfloat = 100.0f;
    game.RunFrames(10);
    EXPECT_EQ(Fails(), 0);
}

TEST_F(ScaleTest, TheFailFreezesTheAnimatorAndDropsTheFallingPartsFreeOfTheScale) {
    scale->currentfloat = -42.0f;
    game.RunFrames(1);
    ASSERT_EQ(Fails(), 1);
    EXPECT_FALSE(scale->Anim->IsEnabled());
    ASSERT_EQ(scale->Fallings.size(), 4u);
    std::vector<float> heights;
    for (const auto& part : scale->Fallings) heights.push_back(part->GetTransform().GetPosition().y);
    game.RunSeconds(0.5);
    for (std::size_t i = 0; i < scale->Fallings.size(); ++i) {
        const engine::Rigidbody& part = *scale->Fallings[i];
        SCOPED_TRACE(part.GetName());
        EXPECT_FALSE(part.IsKinematic());
        EXPECT_EQ(part.GetTransform().GetParent(), nullptr);
        EXPECT_LT(part.GetTransform().GetPosition().y, heights[i] - 0.5f) << "it did not fall";
    }
    // A second fail from elsewhere changes nothing.
    EventRunner::LevelFail();
    // One is the scale's own and one was raised just above; the scale adds no third.
    EXPECT_EQ(Fails(), 2);
    EXPECT_FALSE(scale->Anim->IsEnabled());
}

// A scale authored without its animator shows no poses, says so once, and still plays: the score
// line and the tilt reach it, and its fail drops its parts and reaches every other handler.
TEST_F(ScaleTest, WithoutItsAnimatorTheScaleWarnsOnceAndStillFailsWhole) {
    engine::LogCapture log;
    auto* bare = Clone("templates/scale/Scale.template", kSite + engine::Vector3(10, 1.5f, 0))
                     ->GetComponent<ScaleController>();
    // Taken away before the scale is told that the scene has loaded, so it never starts up with an
    // animator.
    bare->Anim = nullptr;
    bare->OnSceneLoadComplete();
    game.RunFrames(1);
    EventRunner::PassedScore();
    // Both this and the score line would use the animator, yet neither may add a second warning.
    bare->FixAnim(0);
    bare->currentfloat = 42.0f;
    game.RunFrames(1);
    EXPECT_EQ(Fails(), 1);
    EXPECT_TRUE(bare->finish);
    EXPECT_TRUE(scale->finish) << "the scale registered after it did not hear the fail";
    for (const auto& part : bare->Fallings) {
        EXPECT_FALSE(part->IsKinematic());
        EXPECT_EQ(part->GetTransform().GetParent(), nullptr);
    }
    EXPECT_THAT(log.Texts(engine::LogLevel::Warning),
                testing::ElementsAre("ScaleController 'Scale': 'Anim' is not set; the tilt is not shown"));
    EXPECT_THAT(log.Texts(engine::LogLevel::Error), testing::IsEmpty());
}

TEST_F(ScaleTest, ASecondChangeRestartsTheTiltFromWhereTheFirstHadGotTo) {
    Enter(Pan(1), Item("Medium"));
    game.RunSeconds(0.1);
    const float reached = scale->currentfloat;
    EXPECT_GT(reached, 5.0f);
    EXPECT_LT(reached, 20.0f);
    Enter(Pan(0), Item("Medium"));
    game.RunFrames(1);
    EXPECT_LT(scale->currentfloat, reached);
    // The new target is 0, so a tween that jumped there or began at 0 would fall below half at
    // once.
    EXPECT_GT(scale->currentfloat, reached * 0.5f) << "the second tween jumped instead of easing from the tilt reached";
    // The count is of tweens still running under this id; 2 would mean that both were pulling at
    // the tilt.
    EXPECT_EQ(engine::Tween::KillById("Lol"), 1) << "the first tween was not discarded";
}

TEST_F(ScaleTest, WithFewerThanTwoPansTheBalanceIsAnErrorNamingTheScale) {
    Cubbie* pan0 = &Pan(0);
    Cubbie* pan1 = &Pan(1);
    // A null entry counts as a missing pan, in the first place as well as in the second.
    const std::vector<std::vector<engine::Ref<Cubbie>>> setups = {{}, {pan0}, {pan0, nullptr}, {nullptr, pan1}};
    for (const auto& cubbies : setups) {
        SCOPED_TRACE(cubbies.size());
        engine::LogCapture log;
        scale->Cubbies = cubbies;
        // Both pans are empty, so a computed balance would be 0. A 7 that survives shows that the
        // call ended before it wrote.
        scale->balance = 7;
        scale->CalculateBalance();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ScaleController 'Scale'")) << testing::PrintToString(log.Texts());
        EXPECT_EQ(scale->balance, 7) << "the balance changed without two pans";
    }
}

TEST_F(ScaleTest, PassingTheScoreLinePlaysTheEndPoseWhoseLastEventStopsTheTiltWrites) {
    EventRunner::PassedScore();
    game.RunSeconds(0.1);
    EXPECT_TRUE(scale->Anim->IsInState("End"));
    EXPECT_FALSE(scale->done);
    game.RunSeconds(1.0);
    EXPECT_TRUE(scale->done);
    // The animator's value and the tilt are made to differ, so a write by FixAnim would show. The
    // 3 stays because done is set.
    scale->Anim->SetFloat("Balance", 3);
    scale->currentfloat = 12;
    scale->FixAnim(0);
    EXPECT_EQ(scale->Anim->GetFloat("Balance"), 3);
}

} // namespace
