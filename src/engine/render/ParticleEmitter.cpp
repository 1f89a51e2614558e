/*
 * Ages and moves live particles, drops expired ones, then turns elapsed time into births. PerFrame
 * feeds Simulate, which calls Emit for whole births and Stop once a non-looping run has lasted its
 * duration. toEmit_ carries the unspent fraction of a particle from frame to frame.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

void ParticleEmitter::Created() {
    if (playOnAwake) Play();
}

void ParticleEmitter::Play() {
    playing_ = true;
    playedFor_ = 0;
}

void ParticleEmitter::Stop() {
    playing_ = false;
    toEmit_ = 0;
}

float ParticleEmitter::NextRandom() {
    // xorshift32: cheap, and independent of the game's own random source.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits fit a float exactly, so the result can reach 0 but stays below 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::Emit(int count) {
    const Transform& t = GetTransform();
    Vec3 origin = t.Position();
    Quat rotation = t.Rotation();
    float cone = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    for (int i = 0; i < count && ParticleCount() < maxParticles; ++i) {
        // The square root keeps directions from crowding the axis; for narrow cones it spreads
        // them evenly over the cone's cross-section.
        float tilt = cone * std::sqrt(NextRandom());
        float around = 6.2831853f * NextRandom();
        Vec3 local{std::sin(tilt) * std::cos(around), std::sin(tilt) * std::sin(around),
                   std::cos(tilt)};
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * startSpeed;
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // The same tolerance as for births: summed frame times fall a hair short of whole seconds.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime - 1e-4f; });
    if (!playing_) return;
    playedFor_ += dt;
    // At 10 per second and 0.016 s a frame this adds 0.16, so the seventh frame reaches 1.12,
    // emits one and keeps 0.12.
    toEmit_ += std::max(emissionRate, 0.0f) * dt;
    // Small tolerance so 10 per second over 0.1 s gives exactly one particle.
    int whole = static_cast<int>(std::floor(toEmit_ + 1e-4f));
    if (whole > 0) {
        toEmit_ -= static_cast<float>(whole);
        // Births that maxParticles refuses are lost, not carried over.
        Emit(whole);
    }
    if (!looping && playedFor_ >= duration) Stop();
}

void ParticleEmitter::PerFrame() {
    Simulate(static_cast<float>(GetWorld().GetTime().deltaTime));
}

DS_REGISTER_COMPONENT(ParticleEmitter);

}  // namespace engine
