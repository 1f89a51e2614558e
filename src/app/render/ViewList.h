#pragma once
// What one view draws of the frame's scene, worked out without the GL: the things inside its
// frustum and layers that the haze has not all but hidden and that are more than a speck on
// screen, each in the version its size on screen picks; solid things ordered by a key (unlit
// before lit, then by winding, mesh and picture, then near to far), see-through ones far to near;
// and from them the runs of instances the passes draw.
#include <cstdint>
#include <utility>
#include <vector>

#include "app/render/FrameScene.h"
#include "app/render/Frustum.h"

namespace app {

// Haze starts this far from the eye (metres).
constexpr float kFogStart = 35;
// Haze of density d (per metre) leaves under 3 % of a thing this far past its start, over d.
constexpr float kHazedOut = 3.5f;
// Objects larger than this are drawn after the rest: the ground and long streets, under
// everything else, so the depth test spares their hidden pixels.
constexpr float kHugeRadius = 40;
// Things smaller than this on screen (radius, pixels) are not drawn: they would be a speck in
// the haze. A map keeps smaller ones: its symbols are small.
constexpr float kSpeck = 1.5f, kMapSpeck = 0.75f;
// A thing whose radius on screen is under this many pixels is drawn with its far mesh, if it
// has one: far versions keep the outline and colours, so at this size they read the same.
constexpr float kFarPixels = 64;

struct ViewSpec {
    engine::Mat4 viewProj{1};
    engine::Vec3 eye{0};
    bool orthographic = false;  // a map: seen from above, no haze, lamps or far choice by size
    float pixelsPerMetre = 1;   // on screen, a metre away (a map: at any distance)
    float fogDensity = 0;       // per metre past kFogStart
    float farPixels = kFarPixels;
    float speckPixels = kSpeck;
    float nearReach = 1e30f;  // metres to a centre: past it, the far version at any size
    int cullingMask = -1;
    bool Sees(int layer) const { return (cullingMask >> layer) & 1; }
};

// One instance as the mesh shaders read it.
struct Instance {
    engine::Mat4 model;
    engine::Vec4 color;
    engine::Vec4 emission;
    engine::Vec4 lamps{-1};  // the lamps that reach it, by index into the frame's
};

// One draw: a run of instances of one mesh and picture lit by one lamp set.
struct Run {
    const GpuMesh* mesh;
    GLuint texture;
    bool lit;             // some lamp reaches its instances
    bool cull, mirrored;  // back faces left out, and which side is the back
    size_t first, count;
    float near;  // distance to its nearest instance
};

// A view's draws, their instances in one list.
struct ViewRuns {
    std::vector<Instance> instances;
    std::vector<Run> opaque, blended, unlit;
    int meshes = 0;  // solids drawn
    void Clear() {
        instances.clear();
        opaque.clear();
        blended.clear();
        unlit.clear();
        meshes = 0;
    }
};

class ViewList {
public:
    // The view's solid and see-through things and its sprites and effects, as runs.
    void Build(FrameScene& scene, const ViewSpec& view, ViewRuns& out);
    // What casts a shadow into a sun's map over `frustum` (solid things a camera seeing
    // `cullingMask` shows, in their far versions), as runs of one mesh, depth only.
    void BuildCasters(FrameScene& scene, const Frustum& frustum, int cullingMask, ViewRuns& out);

private:
    // Appends the instances in order_ as runs of one mesh and picture (any picture without
    // `byTexture`), those some lamp reaches apart, each with its lamps (none without
    // `withLamps`).
    void MakeRuns(FrameScene& scene, std::vector<Instance>& instances, std::vector<Run>& runs,
                  bool withLamps, bool byTexture, bool cull) const;

    // Scratch, kept to spare allocations.
    std::vector<std::pair<uint64_t, uint32_t>> order_;  // key, solid
    std::vector<uint32_t> seeThrough_;
};

}  // namespace app
