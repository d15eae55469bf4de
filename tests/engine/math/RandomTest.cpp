#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "MathTestUtil.h"
#include "engine/math/Random.h"

namespace {

using namespace engine;

std::vector<float> Draw(int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(Random::Value());
    return values;
}

TEST(RandomTest, SeedsPinTheSequenceAcrossBuilds) {
    // Worked out independently from the xorshift128 definition; saved replays depend on these.
    struct Case {
        std::uint32_t seed;
        float values[4];
    };
    const Case cases[] = {
        {Random::defaultSeed, {0.746784508f, 0.422069609f, 0.756986141f, 0.292080909f}},
        {0u, {0.600159824f, 0.0237009563f, 0.0485911444f, 0.553981125f}},
        {7u, {0.646298826f, 0.933864474f, 0.659773767f, 0.345595866f}},
    };
    for (const Case& c : cases) {
        Random::InitState(c.seed);
        for (const float expected : c.values) EXPECT_EQ(Random::Value(), expected) << "seed " << c.seed;
    }
}

TEST(RandomTest, SameSeedRepeatsAndDifferentSeedsDiverge) {
    Random::InitState(2024);
    const std::vector<float> first = Draw(100);
    Random::InitState(2024);
    EXPECT_EQ(Draw(100), first);
    Random::InitState(2025);
    EXPECT_NE(Draw(100), first);
}

TEST(RandomTest, NeighbouringSeedsDoNotStartInLockstep) {
    // Without mixing after seeding, the first draws of seeds n and n + 1 differ by a near-constant.
    std::vector<float> firsts;
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        Random::InitState(seed);
        firsts.push_back(Random::Value());
    }
    float minStep = 1.0f, maxStep = 0.0f;
    for (std::size_t i = 1; i < firsts.size(); ++i) {
        const float step = Mathf::Repeat(firsts[i] - firsts[i - 1], 1.0f);
        minStep = Mathf::Min(minStep, step);
        maxStep = Mathf::Max(maxStep, step);
    }
    EXPECT_GT(maxStep - minStep, 0.5f);
}

TEST(RandomTest, StateCanBeSavedAndRestored) {
    Random::InitState(99);
    Draw(10);
    const Random::State saved = Random::GetState();
    const std::vector<float> expected = Draw(50);
    Random::InitState(1);
    Random::SetState(saved);
    EXPECT_EQ(Random::GetState(), saved);
    EXPECT_EQ(Draw(50), expected);
}

TEST(RandomTest, AllZeroStateIsReplacedByAWorkingOne) {
    Random::SetState(Random::State{});
    EXPECT_NE(Random::GetState(), Random::State{});
    const std::vector<float> values = Draw(20);
    EXPECT_NE(values, std::vector<float>(20, 0.0f));
}

TEST(RandomTest, IntRangeExcludesTheTopAndCoversEveryValue) {
    Random::InitState(3);
    int counts[6] = {};
    const int draws = 60000;
    for (int i = 0; i < draws; ++i) {
        const int value = Random::Range(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 3);
        ++counts[value + 3];
    }
    for (const int count : counts) EXPECT_NEAR(count, draws / 6, draws / 60);
}

TEST(RandomTest, IntRangeWithAnEmptySpanReturnsTheMinimum) {
    const int cases[][2] = {{5, 5}, {5, 4}, {INT_MAX, INT_MIN}, {0, 1}, {INT_MAX - 1, INT_MAX}};
    Random::InitState(4);
    for (const auto& c : cases) {
        for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(c[0], c[1]), c[0]) << c[0] << ", " << c[1];
    }
}

TEST(RandomTest, IntRangeSpansTheWholeIntRangeWithoutBias) {
    Random::InitState(5);
    int negative = 0;
    for (int i = 0; i < 20000; ++i) {
        const int value = Random::Range(INT_MIN, INT_MAX);
        ASSERT_NE(value, INT_MAX);
        negative += value < 0;
    }
    EXPECT_NEAR(negative, 10000, 500);
    // A span of 3 * 2^30 does not divide 2^32: a plain modulo would put half the draws in the first
    // third instead of a third of them. INT_MIN + 3 * 2^30 is 2^30.
    const int top = 1 << 30;
    int firstThird = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        const int value = Random::Range(INT_MIN, top);
        ASSERT_LT(value, top);
        firstThird += value < INT_MIN + (1 << 30);
    }
    EXPECT_NEAR(firstThird, draws / 3, draws / 30);
}

TEST(RandomTest, FloatRangeStaysWithinBoundsInEitherOrder) {
    Random::InitState(6);
    int hugeNegative = 0;
    for (int i = 0; i < 10000; ++i) {
        const float forward = Random::Range(-2.5f, 7.0f);
        ASSERT_TRUE(forward >= -2.5f && forward <= 7.0f) << forward;
        const float swapped = Random::Range(7.0f, -2.5f);
        ASSERT_TRUE(swapped >= -2.5f && swapped <= 7.0f) << swapped;
        const float huge = Random::Range(-FLT_MAX, FLT_MAX);
        ASSERT_TRUE(std::isfinite(huge));
        hugeNegative += huge < 0.0f;
        const float value = Random::Value();
        ASSERT_TRUE(value >= 0.0f && value <= 1.0f);
    }
    // The full float range does not overflow into infinity and is still spread over both signs.
    EXPECT_NEAR(hugeNegative, 5000, 250);
    EXPECT_EQ(Random::Range(3.25f, 3.25f), 3.25f);
}

TEST(RandomTest, FloatRangeReachesBothEnds) {
    // Each end has probability 2^-23, too rare to wait for, so the generator is put into the state
    // that emits it next: with s0 = 0 the next output is s3 ^ (s3 >> 19).
    Random::SetState({0u, 1u, 2u, 0xFFFFE000u});
    EXPECT_EQ(Random::Value(), 1.0f);
    // For these bounds min + (max - min) rounds to just above max.
    Random::SetState({0u, 1u, 2u, 0xFFFFE000u});
    EXPECT_EQ(Random::Range(-1.3f, 0.1f), 0.1f);
    Random::SetState({0u, 1u, 2u, 0u});
    EXPECT_EQ(Random::Value(), 0.0f);
    Random::SetState({0u, 1u, 2u, 0u});
    EXPECT_EQ(Random::Range(-1.3f, 0.1f), -1.3f);
}

TEST(RandomTest, GeometricDrawsAreUniformWhereTheyShouldBe) {
    Random::InitState(8);
    const int draws = 20000;
    double ballRadius = 0.0, diskRadius = 0.0;
    Vector3 sphereMean = Vector3::zero, rotatedMean = Vector3::zero;
    int upperHalf = 0;
    for (int i = 0; i < draws; ++i) {
        const Vector3 inBall = Random::InsideUnitSphere();
        ASSERT_LE(inBall.Magnitude(), 1.0f);
        ballRadius += inBall.Magnitude();
        upperHalf += inBall.y > 0.0f;
        const Vector2 inDisk = Random::InsideUnitCircle();
        ASSERT_LE(inDisk.Magnitude(), 1.0f);
        diskRadius += inDisk.Magnitude();
        const Vector3 onSphere = Random::OnUnitSphere();
        ASSERT_NEAR(onSphere.Magnitude(), 1.0f, 1e-6f);
        sphereMean += onSphere;
        const Quaternion rotation = Random::RotationUniform();
        ASSERT_TRUE(mathtest::IsUnit(rotation));
        rotatedMean += rotation * Vector3::forward;
    }
    // Uniform in a ball the mean radius is 3/4, in a disk 2/3; a shell or a cube would differ.
    EXPECT_NEAR(ballRadius / draws, 0.75, 0.01);
    EXPECT_NEAR(diskRadius / draws, 2.0 / 3.0, 0.01);
    EXPECT_NEAR(upperHalf, draws / 2, draws / 50);
    EXPECT_LT((sphereMean / draws).Magnitude(), 0.03f);
    EXPECT_LT((rotatedMean / draws).Magnitude(), 0.03f);
}

TEST(RandomTest, ColorHsvRespectsItsRanges) {
    Random::InitState(9);
    for (int i = 0; i < 1000; ++i) {
        const Color color = Random::ColorHSV(0.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.25f, 0.75f);
        float h = 0.0f, s = 0.0f, v = 0.0f;
        Color::RGBToHSV(color, h, s, v);
        ASSERT_NEAR(s, 1.0f, 1e-5f);
        ASSERT_NEAR(v, 0.5f, 1e-6f);
        ASSERT_TRUE(color.a >= 0.25f && color.a <= 0.75f);
    }
    EXPECT_EQ(Random::ColorHSV().a, 1.0f);
}

} // namespace
