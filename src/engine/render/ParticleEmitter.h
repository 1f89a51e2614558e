#pragma once
// A particle system: while playing it emits particles at a rate; each lives for its lifetime,
// moving from the emitter's position along its forward axis within a cone.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleEmitter : public Component {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;       // seconds of emission when not looping
    float emissionRate = 10;  // particles per second
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();
    float coneAngle = 25;  // half-angle of the emission cone, degrees
    float gravity = 0;     // downward acceleration, m/s²
    int maxParticles = 1000;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        Color color;
    };

    void Play();
    // Stops emitting; live particles run out their lifetime.
    void Stop();
    void Clear() { particles_.clear(); }
    // Emits `count` particles at once, playing or not.
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Advances the simulation; the frame loop calls it with the scaled frame time.
    void Simulate(float dt);

    static void Describe(Description<ParticleEmitter>& d) {
        d.Field("playOnAwake", &ParticleEmitter::playOnAwake)
            .Field("looping", &ParticleEmitter::looping)
            .Field("duration", &ParticleEmitter::duration)
            .Field("emissionRate", &ParticleEmitter::emissionRate)
            .Field("startLifetime", &ParticleEmitter::startLifetime)
            .Field("startSpeed", &ParticleEmitter::startSpeed)
            .Field("startSize", &ParticleEmitter::startSize)
            .Field("startColor", &ParticleEmitter::startColor)
            .Field("coneAngle", &ParticleEmitter::coneAngle)
            .Field("gravity", &ParticleEmitter::gravity)
            .Field("maxParticles", &ParticleEmitter::maxParticles)
            .Operation("Play", &ParticleEmitter::Play)
            .Operation("Stop", &ParticleEmitter::Stop);
    }

protected:
    void Created() override;
    void PerFrame() override;

private:
    float NextRandom();  // 0 to 1; each emitter has its own sequence so runs repeat

    std::vector<Particle> particles_;
    bool playing_ = false;
    float playedFor_ = 0;
    float toEmit_ = 0;
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace engine
