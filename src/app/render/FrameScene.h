#pragma once
// The frame's scene: one walk of the world's active objects into plain records (a look and its
// solids for each mesh renderer, lamps and their halos, the sun, sprites and effects, particle
// emitters, post volumes, world text), placed top down once per object. The walk makes no GL
// call and loads nothing: the models and pictures it names were loaded by SceneAssets before.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "app/render/Lighting.h"
#include "app/render/Meshes.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {
class Light;
class MeshRenderer;
class ParticleEmitter;
class PostEffectVolume;
class SceneObject;
class VisualEffect;
class World;
}  // namespace engine

namespace app {

class SceneAssets;
class WorldText;

// Which of a thing's two meshes a solid is: drawn whatever its size, or only while the thing is
// large on screen, or only while it is small (and for its shadow).
enum class Detail : uint8_t { Any, Near, Far };

// A mesh renderer's shape, or one primitive of its model, seen this frame: what the frame
// worked out for it. Where it is and how large is its renderer's look.
struct Solid {
    const GpuMesh* mesh = nullptr;
    GpuPrimitive* primitive = nullptr;  // of the renderer's model; null for a shape
    uint32_t look = 0;                  // its renderer's, in the frame's looks
    Detail detail = Detail::Any;
    // A model's primitive, wound outward and not asked to show both faces: its back faces need
    // not be drawn; a mirrored placement turns its winding.
    bool closed = false;
    bool filled = false;  // colour, emission and picture read
    bool seeThrough = false;
    int lampSet = -1;  // not picked yet
    GLuint texture = 0;
    uint32_t batch = 0;  // the number of its mesh and picture, for grouping draws
    engine::Vec4 color{1};
    engine::Vec4 emission{0};
};

// A mesh renderer as the frame sees it, shared by its solids (which lie side by side in the
// frame's list, so a view tests its place, size and layer once for all of them): where it is,
// and what the frame reads of it once: its material's colour, emission and picture, and the
// lamps that reach it.
struct Look {
    const engine::MeshRenderer* renderer = nullptr;
    uint32_t first = 0, count = 0;  // its solids
    int layer = 0;
    engine::Vec3 centre{0};
    float radius = 0;
    float halfHeight = 0;  // of its box, upright in the world
    bool mirrored = false;
    bool read = false;
    engine::Color color;
    engine::Vec3 emission{0};
    float opacity = 1;  // the material's "_Opacity": fades the whole model, its own colours too
    GLuint mainTex = 0;
    int lampSet = -1;
    engine::Mat4 model{1};
};

// Drawn flat, unlit: sprites and glowing effects.
struct Sprite {
    engine::Mat4 model;
    engine::Color color;
    int layer;
    const GpuMesh* mesh;
    GLuint texture;
};

struct Emitter {
    const engine::ParticleEmitter* emitter;
    int layer;
};

// A halo round a lit lamp, so lamps read as glowing at night.
struct Halo {
    engine::Vec3 position;
    engine::Vec3 axis;
    bool spot;
    float size;
    engine::Vec3 color;
    int layer;
};

struct FrameScene {
    std::vector<Solid> solids;
    std::vector<Look> looks;  // a mesh renderer's, shared by its solids
    std::vector<Lamp> lamps;
    std::vector<Halo> halos;
    std::vector<Sprite> sprites, effects;
    std::vector<Emitter> emitters;
    std::vector<const engine::PostEffectVolume*> volumes;
    bool sun = false;
    engine::Vec3 sunDir{0, -1, 0}, sunColor{0};
    float sunPower = 0;
    LampPicker picker;

    // Walks the world's active objects, text outside canvases into `text`.
    void Gather(const engine::World& world, const SceneAssets& assets, WorldText& text);
    // Colour, emission and picture, read only for what some view draws.
    void Fill(Solid& s);
    // The lamps that reach a solid, picked once for its renderer.
    int LampSetOf(Solid& s);

private:
    void Walk(const engine::SceneObject& o, const engine::Mat4& parent, bool inCanvas);
    void AddSolid(const engine::MeshRenderer& r, int layer, const engine::Mat4& m);
    void PlaceSolids(const engine::MeshRenderer& r, const engine::Mat4& m, Look& look);
    void AddEffect(const engine::VisualEffect& fx, int layer, const engine::Mat4& at);
    void AddLight(const engine::Light& l, int layer, const engine::Mat4& m);
    uint32_t BatchOf(const GpuMesh* mesh, GLuint texture);

    const SceneAssets* assets_ = nullptr;
    WorldText* text_ = nullptr;
    // Numbers for the (mesh, picture) pairs drawn, so a sort key can hold one. Kept across
    // frames: a pair keeps its number, and pairs are few.
    std::map<std::pair<const GpuMesh*, GLuint>, uint32_t> batchIds_;
};

inline engine::Color Mul(engine::Color a, engine::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
inline engine::Vec3 Rgb(engine::Color c) {
    return {c.r, c.g, c.b};
}

}  // namespace app
