#pragma once
// The lit mesh shader in its variants, one for each mix of what a frame's light needs (the sun,
// its shadow, wet ground, lamps), and the uniforms a view sets on whichever its runs use.
#include <array>
#include <string>
#include <vector>

#include "app/render/GlProgram.h"
#include "app/render/Lighting.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace app {

enum MeshVariant : int { kSun = 1, kShadows = 2, kWet = 4, kLamps = 8, kVariants = 16 };

// How a view lights its meshes.
struct MeshLight {
    engine::Mat4 viewProj{1};
    engine::Vec3 eye{0};
    engine::Color ambientSky, ambientGround, haze;
    float fogDensity = 0;  // per metre
    float wet = 0;
    engine::Vec3 sunDir{0, -1, 0}, sunColor{0};
    engine::Mat4 sunViewProj{1};
    GLuint shadowMap = 0;
    int variant = 0;  // kSun, kShadows and kWet as the frame's light has them
    const std::vector<Lamp>* lamps = nullptr;
};

class MeshPrograms {
public:
    bool Build(std::string* error);
    // Starts a list of runs lit by `light` (kept by reference until the next Begin).
    void Begin(const MeshLight& light) {
        light_ = &light;
        bound_ = nullptr;
    }
    // The variant for a run, its uniforms set when it changes.
    void Use(bool lit);

private:
    void UploadLamps(GlProgram& program);
    std::array<GlProgram, kVariants> programs_;
    const MeshLight* light_ = nullptr;
    GlProgram* bound_ = nullptr;
};

}  // namespace app
