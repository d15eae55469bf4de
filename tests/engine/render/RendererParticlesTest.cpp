// Particle effects over simulated time: bursts, steady emission, cycles, stopping, and motion.

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"

using namespace engine;

namespace {

// Runs particle effects through simulated time and checks how many particles live and how they
// move. Tests that need exact steps call Simulate directly; the others let a HeadlessBackend run
// the app's frames, which also brings in the clock and its time scale. Effect gives a quiet
// starting point, so each particle in a test comes from a burst, a rate or an Emit call the test
// made itself. An effect starts playing as soon as it is added, so no test has to call Play first.
class RendererParticlesTest : public testing::Test {
protected:
    // No steady emission and no speed, and a life of ten seconds, longer than these tests run
    // unless one shortens it, so counts only rise until something clears them.
    ParticleSystem* Effect() {
        ParticleSystem* effect = SceneObject::Create("Effect")->AddComponent<ParticleSystem>();
        effect->emissionRate = 0.0f;
        effect->startLifetime = 10.0f;
        effect->startSpeed = 0.0f;
        return effect;
    }

    App app;
};

TEST_F(RendererParticlesTest, BurstsFireOncePerCycleAndALoopingEffectRepeatsThem) {
    ParticleSystem* effect = Effect();
    effect->duration = 1.0f;
    effect->bursts = {{0.0f, 5}, {0.5f, 2}, {1.0f, 1}};
    effect->Simulate(0.25f);
    EXPECT_EQ(effect->Particles().size(), 5u);
    effect->Simulate(0.25f);
    EXPECT_EQ(effect->Particles().size(), 5u) << "a step ending at 0.5 stops short of the burst there";
    effect->Simulate(0.05f);
    EXPECT_EQ(effect->Particles().size(), 7u);
    // This step ends at 1.0, the end of the cycle. The burst placed there still belongs to this
    // cycle and fires now, while the next cycle's burst at 0 waits for a later step.
    effect->Simulate(0.45f);
    EXPECT_EQ(effect->Particles().size(), 8u) << "the burst at the cycle's end";
    effect->Simulate(0.1f);
    EXPECT_EQ(effect->Particles().size(), 13u) << "the next cycle begins with its burst at 0";
    // One long step across two cycle ends fires every burst of each cycle it covers.
    effect->Simulate(2.0f);
    // The step runs from 1.1 to 3.1. It fires the last 2 + 1 of the second cycle, all 8 of the
    // third and the opening 5 of the fourth, so 13 becomes 29.
    EXPECT_EQ(effect->Particles().size(), 13u + 3u + 8u + 5u);
}

TEST_F(RendererParticlesTest, SteadyEmissionFollowsTheRateAcrossFrames) {
    ParticleSystem* effect = Effect();
    effect->emissionRate = 30.0f;
    effect->duration = 5.0f;
    // Sixty frames make one second, so a rate of 30 gives half a particle a frame. The fraction
    // has to carry over between frames; rounded down each time, nothing would ever appear.
    HeadlessBackend(app).RunFrames(60);
    EXPECT_NEAR(static_cast<double>(effect->Particles().size()), 30.0, 1.0);
}

TEST_F(RendererParticlesTest, AOneShotEffectStopsAfterItsDurationAndDiesWithItsLastParticle) {
    ParticleSystem* effect = Effect();
    effect->looping = false;
    effect->duration = 0.5f;
    effect->startLifetime = 1.0f;
    effect->bursts = {{0.0f, 4}};
    HeadlessBackend backend(app);
    backend.RunFrames(1);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->Particles().size(), 4u);
    // About 0.62 seconds in, emission has ended at 0.5 but the particles live until 1.0: not
    // playing, yet still alive. The next half second takes them past their end.
    backend.RunSeconds(0.6);
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_TRUE(effect->IsAlive());
    backend.RunSeconds(0.5);
    EXPECT_FALSE(effect->IsAlive());
    effect->Play();
    backend.RunFrames(1);
    EXPECT_EQ(effect->Particles().size(), 4u) << "played again from the start";
}

TEST_F(RendererParticlesTest, StopKeepsTheParticlesInFlightUnlessAskedToClearAndTheCapHolds) {
    ParticleSystem* effect = Effect();
    effect->maxParticles = 10;
    // Emit obeys the cap as well: of 25 asked for, 10 are made and the rest dropped.
    effect->Emit(25);
    EXPECT_EQ(effect->Particles().size(), 10u);
    effect->Stop();
    effect->Simulate(0.1f);
    EXPECT_EQ(effect->Particles().size(), 10u);
    effect->Stop(true);
    EXPECT_TRUE(effect->Particles().empty());

    // Emit works on a stopped effect too, which puts particles there for the deactivation to
    // clear.
    effect->Emit(3);
    effect->GetSceneObject().SetActive(false);
    EXPECT_TRUE(effect->Particles().empty()) << "a deactivated effect comes back empty";
}

TEST_F(RendererParticlesTest, ParticlesLeaveAlongTheObjectsUpAxisAndGravityBendsThemDown) {
    ParticleSystem* effect = Effect();
    effect->GetTransform().SetPosition({1, 2, 3});
    effect->GetTransform().SetEulerAngles({0, 0, -90});  // up turned to +x
    // Without a spread the particle leaves exactly along the up axis, so its velocity can be
    // checked to the digit.
    effect->coneAngle = 0.0f;
    effect->startSpeed = 4.0f;
    effect->Emit(1);
    // Copied, so the values at launch stay as they were when Simulate moves the particle. Gravity
    // is turned on only afterwards and has no part in them.
    const Particle start = effect->Particles().front();
    EXPECT_NEAR(start.velocity.x, 4.0f, 1e-4f);
    EXPECT_NEAR(start.velocity.y, 0.0f, 1e-4f);
    effect->gravityModifier = 1.0f;
    effect->Simulate(0.5f);
    const Particle later = effect->Particles().front();
    EXPECT_NEAR(later.velocity.y, -9.81f * 0.5f, 1e-3f);
    // Starting at x = 1, half a second at speed 4 leads to 3. The limits for position are loose,
    // so they hold for different ways of stepping gravity.
    EXPECT_GT(later.position.x, 2.5f);
    EXPECT_LT(later.position.y, 2.0f);
}

TEST_F(RendererParticlesTest, PlayOnAwakeStartsTheEffectAndPausedGameTimeHoldsIt) {
    ParticleSystem* effect = SceneObject::Create("Effect")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(effect->IsPlaying());
    effect->emissionRate = 60.0f;
    // With the time scale at zero, frames still run but game time stands still, so even a rate of
    // 60 emits nothing. Unscaled time keeps moving, so the same number of frames then gives
    // particles.
    Time::SetTimeScale(0.0f);
    HeadlessBackend(app).RunFrames(30);
    EXPECT_TRUE(effect->Particles().empty());
    effect->useUnscaledTime = true;
    HeadlessBackend(app).RunFrames(30);
    EXPECT_FALSE(effect->Particles().empty());
}

} // namespace
