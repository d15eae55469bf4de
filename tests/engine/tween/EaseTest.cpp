/*
 * Compares every easing curve with a second, double-precision formula kept in a table here, then
 * checks clamping, the overshoot of the back curves and the lookup by name. The table is walked
 * once: both ends are compared exactly, points between them within a small tolerance. The ends are
 * not taken from the formulas, since some of these miss 0 and 1 slightly. An ease added to the
 * engine needs a row here, or the size check fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::EvaluateEase;

namespace {

// The standard formulas, written out in double precision apart from the code under test.
constexpr double kPi = 3.14159265358979323846;
// The overshoot of the back curves when none is given; the sampling test below finds that it
// amounts to about a tenth of the range.
constexpr double kS = 1.70158;

// Four arcs of one parabola, each shifted along x and raised. Because n is d squared, neighbouring
// arcs meet at exactly 1: at x = 2 / d the second gives 0.5 * 0.5 + 0.75. At x = 0.5 the second
// arc applies and gives 0.015625 + 0.75 = 0.765625.
double OutBounce(double x) {
    const double n = 7.5625, d = 2.75;
    if (x < 1 / d) return n * x * x;
    if (x < 2 / d) return n * (x - 1.5 / d) * (x - 1.5 / d) + 0.75;
    if (x < 2.5 / d) return n * (x - 2.25 / d) * (x - 2.25 / d) + 0.9375;
    return n * (x - 2.625 / d) * (x - 2.625 / d) + 0.984375;
}

struct Formula {
    Ease ease;
    std::function<double(double)> f;
};

// The order of the rows does not matter, because each carries its ease. The in-out rows switch
// halves at x = 0.5, and that point itself belongs to the second half.
const Formula kFormulas[] = {
    {Ease::Linear, [](double x) { return x; }},
    {Ease::InSine, [](double x) { return 1 - std::cos(x * kPi / 2); }},
    {Ease::OutSine, [](double x) { return std::sin(x * kPi / 2); }},
    {Ease::InOutSine, [](double x) { return -(std::cos(kPi * x) - 1) / 2; }},
    {Ease::InQuad, [](double x) { return x * x; }},
    {Ease::OutQuad, [](double x) { return 1 - (1 - x) * (1 - x); }},
    {Ease::InOutQuad, [](double x) { return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2; }},
    {Ease::InCubic, [](double x) { return x * x * x; }},
    {Ease::OutCubic, [](double x) { return 1 - std::pow(1 - x, 3); }},
    {Ease::InOutCubic, [](double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2; }},
    {Ease::InQuart, [](double x) { return std::pow(x, 4); }},
    {Ease::OutQuart, [](double x) { return 1 - std::pow(1 - x, 4); }},
    {Ease::InOutQuart, [](double x) { return x < 0.5 ? 8 * std::pow(x, 4) : 1 - std::pow(-2 * x + 2, 4) / 2; }},
    {Ease::InQuint, [](double x) { return std::pow(x, 5); }},
    {Ease::OutQuint, [](double x) { return 1 - std::pow(1 - x, 5); }},
    {Ease::InOutQuint, [](double x) { return x < 0.5 ? 16 * std::pow(x, 5) : 1 - std::pow(-2 * x + 2, 5) / 2; }},
    {Ease::InExpo, [](double x) { return std::pow(2, 10 * x - 10); }},
    {Ease::OutExpo, [](double x) { return 1 - std::pow(2, -10 * x); }},
    {Ease::InOutExpo,
     [](double x) { return x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, -20 * x + 10)) / 2; }},
    {Ease::InCirc, [](double x) { return 1 - std::sqrt(1 - x * x); }},
    {Ease::OutCirc, [](double x) { return std::sqrt(1 - (x - 1) * (x - 1)); }},
    {Ease::InOutCirc,
     [](double x) {
         // Both halves come to 0.5 in the middle: at x = 0.5 the square root is 0 and (0 + 1) / 2
         // remains.
         return x < 0.5 ? (1 - std::sqrt(1 - 4 * x * x)) / 2 : (std::sqrt(1 - std::pow(-2 * x + 2, 2)) + 1) / 2;
     }},
    {Ease::InElastic, [](double x) { return -std::pow(2, 10 * x - 10) * std::sin((x * 10 - 10.75) * 2 * kPi / 3); }},
    {Ease::OutElastic, [](double x) { return std::pow(2, -10 * x) * std::sin((x * 10 - 0.75) * 2 * kPi / 3) + 1; }},
    {Ease::InOutElastic,
     [](double x) {
         // One wave serves both halves. At x = 0.5 its angle is -1.125 * 2 * pi / 4.5, a quarter
         // turn back, so it is -1 and the second half gives -1 / 2 + 1 = 0.5.
         const double wave = std::sin((20 * x - 11.125) * 2 * kPi / 4.5);
         return x < 0.5 ? -(std::pow(2, 20 * x - 10) * wave) / 2 : std::pow(2, -20 * x + 10) * wave / 2 + 1;
     }},
    {Ease::InBack, [](double x) { return (kS + 1) * x * x * x - kS * x * x; }},
    {Ease::OutBack, [](double x) { return 1 + (kS + 1) * std::pow(x - 1, 3) + kS * std::pow(x - 1, 2); }},
    {Ease::InOutBack,
     [](double x) {
         // Each half is scaled down by two, so the overshoot is enlarged to about 2.595 to make up
         // for it; the dip then stays near a tenth.
         const double c = kS * 1.525;
         return x < 0.5 ? std::pow(2 * x, 2) * ((c + 1) * 2 * x - c) / 2
                        : (std::pow(2 * x - 2, 2) * ((c + 1) * (x * 2 - 2) + c) + 2) / 2;
     }},
    {Ease::InBounce, [](double x) { return 1 - OutBounce(1 - x); }},
    {Ease::OutBounce, [](double x) { return OutBounce(x); }},
    {Ease::InOutBounce, [](double x) { return x < 0.5 ? (1 - OutBounce(1 - 2 * x)) / 2 : (1 + OutBounce(2 * x - 1)) / 2; }},
};

TEST(Ease, EveryEaseFollowsItsStandardFormulaAndEndsExactly) {
    ASSERT_EQ(std::size(kFormulas), static_cast<std::size_t>(engine::kEaseCount));
    for (const Formula& formula : kFormulas) {
        const std::string name(engine::EaseName(formula.ease));
        // Exact on purpose. The formula for InExpo gives 2^-10, about 0.001, at 0, so an
        // evaluation that merely followed it would not start at its start value.
        EXPECT_EQ(EvaluateEase(formula.ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(EvaluateEase(formula.ease, 1.0f), 1.0f) << name;
        // The points lie strictly inside the range and include 0.5, where the in-out curves change
        // halves. The tolerance leaves room for float against double.
        for (double x : {0.05, 0.1, 0.25, 0.3, 0.45, 0.5, 0.55, 0.7, 0.75, 0.9, 0.97})
            EXPECT_NEAR(EvaluateEase(formula.ease, static_cast<float>(x)), formula.f(x), 2e-5) << name << " at " << x;
    }
}

TEST(Ease, ProgressOutsideZeroToOneIsClamped) {
    EXPECT_EQ(EvaluateEase(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(EvaluateEase(Ease::InExpo, 1.5f), 1.0f);
    // NaN fails every comparison, so clamping has to deal with it deliberately; it counts as the
    // start.
    EXPECT_EQ(EvaluateEase(Ease::Linear, std::nanf("")), 0.0f);
}

TEST(Ease, BackOvershootsByTenPercentAndFollowsTheGivenOvershoot) {
    // Each extreme starts on the far side of what is sought, so the samples replace it.
    float lowest = 1, highest = 0, inOutLowest = 1, inOutHighest = 0;
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        lowest = std::min(lowest, EvaluateEase(Ease::InBack, t));
        highest = std::max(highest, EvaluateEase(Ease::OutBack, t));
        inOutLowest = std::min(inOutLowest, EvaluateEase(Ease::InOutBack, t));
        inOutHighest = std::max(inOutHighest, EvaluateEase(Ease::InOutBack, t));
    }
    // InBack is lowest near t = 0.42, well inside the range, which is why the curve is sampled in
    // steps of 0.001 and not just at its ends.
    EXPECT_NEAR(lowest, -0.1f, 1e-3f);
    EXPECT_NEAR(highest, 1.1f, 1e-3f);
    EXPECT_NEAR(inOutLowest, -0.1f, 2e-3f);
    EXPECT_NEAR(inOutHighest, 1.1f, 2e-3f);
    // A stronger overshoot pulls further: out-back with 5 at t = 0.5 is 1 + 6 * (-0.125) + 5 * 0.25.
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.5f, 5.0f), 1.5f, 1e-6f);
    // Without overshoot the curve is a plain cubic: 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
}

TEST(Ease, NamesRoundTripAndUnknownNamesFindNothing) {
    // Relies on the enum values running from 0 to kEaseCount - 1 without gaps.
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const Ease ease = static_cast<Ease>(i);
        EXPECT_EQ(engine::EaseFromName(engine::EaseName(ease)), ease) << i;
    }
    EXPECT_EQ(engine::EaseFromName("OutCirc"), Ease::OutCirc);
    // Lookup is case-sensitive: the same letters in lower case find nothing.
    EXPECT_FALSE(engine::EaseFromName("outcirc").has_value());
    EXPECT_FALSE(engine::EaseFromName("").has_value());
    EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
}

} // namespace
