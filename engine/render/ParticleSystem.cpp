/*
 * Runs a particle effect on the CPU: Simulate() walks the elapsed time through one or more cycles,
 * emitting bursts and steady particles, then ages and moves every particle in flight. Emission
 * from any source ends in EmitOne(), which enforces the particle limit and draws the random start
 * values. Play() and Stop() only steer emission, so particles already flying carry on without it.
 * Being enabled registers the effect with the render system, and being disabled clears its
 * particles and removes it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Clock.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// Shortest cycle; a zero or negative duration would never let a cycle end.
constexpr float kMinimumDuration = 0.01f;

// Effects draw their own numbers so that playing one never shifts the game's random sequence.
std::uint32_t nextSeed = 0x9E3779B9u;

} // namespace

void ParticleSystem::Bind(TypeBuilder<ParticleSystem>& type) {
    type.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startColorAlt", &ParticleSystem::startColorAlt)
        .Field("endSizeScale", &ParticleSystem::endSizeScale)
        .Field("endColorScale", &ParticleSystem::endColorScale)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("startRotationRange", &ParticleSystem::startRotationRange)
        .Field("maxAngularVelocity", &ParticleSystem::maxAngularVelocity)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("material", &ParticleSystem::material)
        .Method("Play", &ParticleSystem::Play)
        .Method("Clear", &ParticleSystem::Clear);
}

// A state of 0 means not yet seeded. The shifts would keep 0 at 0 forever, so the seed is forced
// odd, and a non-zero state never returns to 0. The top 24 bits fit a float exactly, so the
// largest result is 16777215 / 16777216, just below 1.
float ParticleSystem::NextRandom() {
    if (random_ == 0) {
        nextSeed = nextSeed * 1664525u + 1013904223u;
        random_ = nextSeed | 1u;
    }
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_ >> 8) * (1.0f / 16777216.0f);
}

// Particles in flight are kept, and a burst at time 0 fires in the next Simulate() that advances
// time, not here.
void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0.0f;
    emissionDebt_ = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // A particle over the limit is dropped, not postponed: Simulate() has already taken it off the
    // debt.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    const Transform& transform = GetTransform();
    const Vector3 scale = transform.GetLossyScale();
    // One factor for speed, size and radius, taken from the largest axis whatever its sign: a
    // scale of (1, -3, 2) gives 3.
    const float grow = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});

    // A direction within the cone, uniform over the cap of the unit sphere it cuts out.
    const float cosLimit = std::cos(Mathf::Clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // Equal steps of height on a sphere cover equal areas, so an even draw of the cosine spreads
    // directions evenly. A cone of 25 degrees draws from about 0.906 up to 1, and 180 degrees
    // covers -1 to 1.
    const float cosTheta = 1.0f - NextRandom() * (1.0f - cosLimit);
    // Rounding could push the difference slightly below zero, and its square root would be NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = 2.0f * Mathf::PI * NextRandom();
    const Vector3 direction = transform.GetRotation() * Vector3(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));

    Vector3 offset;
    if (shapeRadius > 0.0f) {
        // Points in the cube are redrawn until one lies in the unit ball, which keeps the spread
        // even through the volume. The ball fills about 52% of the cube, so two tries are typical.
        do {
            offset = Vector3(NextRandom() * 2.0f - 1.0f, NextRandom() * 2.0f - 1.0f, NextRandom() * 2.0f - 1.0f);
        } while (offset.SqrMagnitude() > 1.0f);
        offset = transform.GetRotation() * (offset * shapeRadius * grow);
    }

    Particle particle;
    particle.position = transform.GetPosition() + offset;
    particle.velocity = direction * (startSpeed * grow);
    particle.color = Color::LerpUnclamped(startColor, startColorAlt, NextRandom());
    particle.size = startSize * grow;
    // Maps [0, 1) to [-1, 1), so a range of 45 gives angles from -45 to just under 45.
    particle.rotation = (NextRandom() * 2.0f - 1.0f) * startRotationRange;
    particle.angularVelocity = (NextRandom() * 2.0f - 1.0f) * maxAngularVelocity;
    particle.lifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(particle);
}

void ParticleSystem::Simulate(float deltaTime) {
    if (deltaTime < 0.0f) deltaTime = 0.0f;
    if (playing_) {
        const float cycle = std::max(duration, kMinimumDuration);
        float left = deltaTime;
        float from = time_;
        // Each pass covers time up to the end of the current cycle. With a cycle of 1, a start at
        // 0.9 and a step of 0.3, it runs 0.9 to 1.0 and then 0 to 0.2, so a long frame skips no
        // bursts.
        for (;;) {
            const float to = std::min(from + left, cycle);
            for (const ParticleBurst& burst : bursts) {
                // A burst set later than the cycle lasts is moved to its end: time 5 in a cycle of
                // 1 fires at 1.
                const float at = Mathf::Clamp(burst.time, 0.0f, cycle);
                // Half-open steps fire each burst once; one at the cycle's very end fires as it closes.
                if (at >= from && (at < to || (at >= cycle && to >= cycle))) Emit(burst.count);
            }
            // The fraction carries over between frames. At 10 per second and 0.016 s frames the
            // debt grows by 0.16, so the seventh frame reaches 1.12, emits one particle and keeps
            // 0.12.
            emissionDebt_ += std::max(emissionRate, 0.0f) * (to - from);
            const int owed = static_cast<int>(emissionDebt_);
            emissionDebt_ -= static_cast<float>(owed);
            Emit(owed);
            left -= to - from;
            if (to < cycle) {
                time_ = to;
                break;
            }
            // A one-shot effect stops emitting here with its time left at the cycle's end, while
            // the code below keeps moving its particles.
            if (!looping) {
                time_ = cycle;
                playing_ = false;
                break;
            }
            from = 0.0f;
            // When the step ends exactly with the cycle, bursts at time 0 wait for the next call.
            if (left <= 0.0f) {
                time_ = 0.0f;
                break;
            }
        }
    }

    const Vector3 gravity = Vector3::down * (kGravity * gravityModifier * deltaTime);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        // Particles emitted earlier in this call are aged by the full step too, so one whose
        // lifetime is no longer than the step is removed at once.
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so removal is cheap but order is not kept. The
            // index stays put because the particle moved here has not been advanced yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position, so the move already includes this step's gravity.
        p.velocity += gravity;
        p.position += p.velocity * deltaTime;
        p.rotation += p.angularVelocity * deltaTime;
        ++i;
    }
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

void ParticleSystem::OnEnable() {
    // Room for a full effect up front (within reason), so that emitting while it plays allocates nothing.
    constexpr int kReservedAtMost = 1024;
    // The lower limit of 0 matters because a negative value cast to size_t would ask for an
    // enormous buffer. Effects allowed more than 1024 particles can still grow past the
    // reservation.
    particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, kReservedAtMost)));
    if (RenderSystem* system = RenderSystem::FindOrMake()) system->Add(*this);
}

// The playing flag and cycle time are kept, so an effect disabled while playing resumes emitting
// from the same point in its cycle.
void ParticleSystem::OnDisable() {
    // A deactivated effect, pooled for later, comes back without the particles of its last use.
    Clear();
    if (RenderSystem* system = RenderSystem::Find()) system->Remove(*this);
}

} // namespace engine
