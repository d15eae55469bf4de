#pragma once
// ParticleSystem: a particle effect. While playing it emits particles from its object — steadily at
// `emissionRate` per second and in bursts at set times of each cycle of `duration` seconds — in a
// cone about the object's up axis. Each particle flies in world space with gravity, changes size and
// colour over its life, and is drawn as a quad facing the camera.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace engine {

// `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    static void Bind(RecordBuilder<ParticleBurst>& record) {
        record.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
    }
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;  // its start colour; the colour over life multiplies it
    float size = 1.0f;
    float rotation = 0.0f;         // degrees, in the screen plane
    float angularVelocity = 0.0f;  // degrees per second
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem final : public Component {
    ENGINE_OBJECT(ParticleSystem, Component, "Engine.ParticleSystem")
public:
    static void Bind(TypeBuilder<ParticleSystem>& type);

    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 3.0f;
    float startSize = 0.2f;
    // Each particle starts with a random blend of the two colours.
    Color startColor = Color::white;
    Color startColorAlt = Color::white;
    // Size and colour at the end of a particle's life, as multipliers of its start; they change linearly.
    float endSizeScale = 1.0f;
    Color endColorScale{1.0f, 1.0f, 1.0f, 0.0f};
    // Multiples of 9.81 m/s² downwards.
    float gravityModifier = 0.0f;
    float emissionRate = 10.0f;
    std::vector<ParticleBurst> bursts;
    // Half-angle, in degrees, of the cone of directions about the object's up axis; 180 is every way.
    float coneAngle = 25.0f;
    // Particles start anywhere within this distance of the object.
    float shapeRadius = 0.0f;
    // Spin: a random start angle within ±startRotationRange and a speed within ±maxAngularVelocity.
    float startRotationRange = 0.0f;
    float maxAngularVelocity = 0.0f;
    int maxParticles = 500;
    // Follows real time rather than game time, e.g. for effects over a paused game.
    bool useUnscaledTime = false;
    // None: the renderer's soft round particle material.
    Ref<Material> material;

    // Starts (or restarts) emitting from the beginning of a cycle.
    void Play();
    // Stops emitting; the particles in flight live on unless `clear`.
    void Stop(bool clear = false);
    // Removes every particle.
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    // Playing, or particles still in flight.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle.
    float CycleTime() const { return time_; }

    // Advances the effect by `deltaTime` seconds; Update calls it with the frame time.
    void Simulate(float deltaTime);
    const std::vector<Particle>& Particles() const { return particles_; }

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EmitOne();
    float NextRandom();  // uniform in [0, 1)

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float emissionDebt_ = 0.0f;  // fractional particles owed to the steady rate
    bool playing_ = false;
    std::uint32_t random_ = 0;
};

} // namespace engine
