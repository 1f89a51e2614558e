/*
 * Turns the frame's scene into runs of instances for one camera view or one shadow map. Whole
 * looks are rejected first, then their solids are filled in and queued in `order_`, and MakeRuns
 * joins neighbours in that queue that can share a draw. Runs refer to instances by index into one
 * shared list, so runs may be reordered but the list may only grow. `order_` and `seeThrough_` are
 * scratch that each call clears, so one ViewList cannot build two views at once.
 */
#include "app/render/ViewList.h"

#include <algorithm>
#include <cstring>

namespace app {

using engine::Vec3;
using engine::Vec4;

namespace {

// Casters smaller than this (radius, metres) leave no shadow worth its cost; wide flat things
// (the ground, a street's asphalt) shade nothing but what lies below them.
constexpr float kSmallCaster = 0.12f;
// Both limits must be met to drop a caster: something 12 m in radius but 5 m in half height still
// casts.
constexpr float kWideFlat = 10, kFlatHeight = 0.3f;

// For example 1.0f gives 0x3F800000 and 2.0f gives 0x40000000. A negative value would sort after
// the positive ones; MakeRuns copies the bits back to get the distance.
uint32_t FloatKey(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;  // positive floats order as their bits
}

}  // namespace

void ViewList::Build(FrameScene& scene, const ViewSpec& view, ViewRuns& out) {
    out.Clear();
    order_.clear();
    seeThrough_.clear();
    const bool ortho = view.orthographic;
    const Vec3 eye = view.eye;
    const Frustum frustum(view.viewProj);
    // Past this distance the haze (the shader's) leaves under 3 % of a thing.
    const float hazedOut = view.fogDensity > 0 ? kFogStart + kHazedOut / view.fogDensity : 1e30f;
    for (const Look& look : scene.looks) {
        if (look.count == 0) continue;
        if (!view.Sees(look.layer) || !frustum.Holds(look.centre, look.radius)) continue;
        // The floor of 1 mm keeps the division below finite when the eye sits on the centre. A map
        // divides by 1, as its scale does not change with distance.
        float across = ortho ? 1 : std::max(glm::length(look.centre - eye), 1e-3f);
        // Judged by the nearest point: at density 0.05 `hazedOut` is 35 + 3.5 / 0.05 = 105, so a
        // thing of radius 10 goes once its centre is past 115 m.
        if (!ortho && across - look.radius > hazedOut) continue;
        // A radius of 2 m at 800 pixels per metre, 50 m away, gives 32 pixels: above the default
        // speck of 1.5, but under 64, so the far version is picked.
        float onScreen = look.radius * view.pixelsPerMetre / across;  // radius, pixels
        if (onScreen < (ortho ? kMapSpeck : view.speckPixels)) continue;
        // A map shows the plan of things: their far versions always do.
        bool far = ortho || onScreen < view.farPixels || across > view.nearReach;
        // Distance to the near side, 0 when the eye is inside the radius. Huge things get 1e30
        // instead, which puts them last within their batch.
        float d = look.radius > kHugeRadius
                      ? 1e30f
                      : std::max(0.0f, glm::length(look.centre - eye) - look.radius);
        for (uint32_t i = look.first; i < look.first + look.count; ++i) {
            Solid& s = scene.solids[i];
            if (s.detail != Detail::Any && far != (s.detail == Detail::Far)) continue;
            // Fill comes before the solid's other fields are read. Maps skip LampSetOf, so
            // `lampSet` is ignored for them below.
            scene.Fill(s);
            ++out.meshes;
            if (!ortho) scene.LampSetOf(s);
            if (s.seeThrough) {
                seeThrough_.push_back(i);
                continue;
            }
            // Higher bits decide first: lit, mirrored, batch, then distance. `batch` must stay
            // below 2^30 or it would spill into the mirrored bit.
            uint64_t key = (static_cast<uint64_t>(!ortho && s.lampSet > 0) << 63) |
                           (static_cast<uint64_t>(look.mirrored) << 62) |
                           (static_cast<uint64_t>(s.batch) << 32) | FloatKey(d);
            order_.push_back({key, i});
        }
    }
    std::sort(order_.begin(), order_.end());
    MakeRuns(scene, out.instances, out.opaque, !ortho, true, true);
    // Runs nearest first, so the depth test spares what they hide.
    std::stable_sort(out.opaque.begin(), out.opaque.end(),
                     [](const Run& a, const Run& b) { return a.near < b.near; });
    // Equal distances keep their scene order. The queue is then refilled with key 0 and not
    // sorted, so only neighbours in this far-to-near order can share a run.
    std::stable_sort(seeThrough_.begin(), seeThrough_.end(), [&](uint32_t a, uint32_t b) {
        return glm::length(scene.looks[scene.solids[a].look].centre - eye) >
               glm::length(scene.looks[scene.solids[b].look].centre - eye);
    });
    order_.clear();
    for (uint32_t i : seeThrough_) order_.push_back({0, i});
    MakeRuns(scene, out.instances, out.blended, !ortho, true, false);  // glass is seen from inside
    // Sprites come before effects, in list order and tested by layer alone. Only neighbours with
    // the same mesh and texture join, so the drawing order is kept.
    for (const auto* list : {&scene.sprites, &scene.effects})
        for (const Sprite& sp : *list) {
            if (!view.Sees(sp.layer)) continue;
            if (out.unlit.empty() || out.unlit.back().mesh != sp.mesh ||
                out.unlit.back().texture != sp.texture)
                out.unlit.push_back(
                    {sp.mesh, sp.texture, false, false, false, out.instances.size(), 0, 0});
            out.instances.push_back(
                {sp.model, {sp.color.r, sp.color.g, sp.color.b, sp.color.a}, Vec4(0)});
            ++out.unlit.back().count;
        }
}

// Near versions are passed over, leaving the far ones and those that serve at any distance. The
// key is the mesh's address, so equal meshes sit together, and `near` in these runs is not a
// distance.
void ViewList::BuildCasters(FrameScene& scene, const Frustum& frustum, int cullingMask,
                            ViewRuns& out) {
    out.Clear();
    order_.clear();
    for (const Look& look : scene.looks) {
        if (look.count == 0) continue;
        if (look.radius < kSmallCaster ||
            (look.radius > kWideFlat && look.halfHeight < kFlatHeight))
            continue;
        if (!((cullingMask >> look.layer) & 1) || !frustum.Holds(look.centre, look.radius))
            continue;
        for (uint32_t i = look.first; i < look.first + look.count; ++i) {
            Solid& s = scene.solids[i];
            if (s.detail == Detail::Near) continue;
            scene.Fill(s);
            if (s.seeThrough) continue;
            // Depth only: the picture does not matter.
            order_.push_back({static_cast<uint64_t>(reinterpret_cast<uintptr_t>(s.mesh)), i});
        }
    }
    std::sort(order_.begin(), order_.end());
    MakeRuns(scene, out.instances, out.opaque, false, false, true);
}

// Clears `runs` but appends to `instances`, which lets opaque and blended runs share one list.
// Winding splits a run only when back faces are culled; solids with different lamp sets can share
// one, since each instance carries its own lamps.
void ViewList::MakeRuns(FrameScene& scene, std::vector<Instance>& instances, std::vector<Run>& runs,
                        bool withLamps, bool byTexture, bool cull) const {
    runs.clear();
    for (const auto& [key, index] : order_) {
        const Solid& s = scene.solids[index];
        const Look& look = scene.looks[s.look];
        bool lit = withLamps && s.lampSet > 0;
        bool culls = cull && s.closed;
        if (runs.empty() || runs.back().mesh != s.mesh ||
            (byTexture && runs.back().texture != s.texture) || runs.back().lit != lit ||
            runs.back().cull != culls || (culls && runs.back().mirrored != look.mirrored)) {
            float near;
            auto bits = static_cast<uint32_t>(key);
            std::memcpy(&near, &bits, sizeof near);
            runs.push_back(
                {s.mesh, s.texture, lit, culls, look.mirrored, instances.size(), 0, near});
        }
        instances.push_back({look.model, s.color, s.emission, Vec4(-1)});
        // Slots without a lamp keep -1: lamps 2 and 5 give (2, 5, -1, -1). A set may hold at most
        // four.
        Vec4& reach = instances.back().lamps;
        if (lit) {
            const LampSet& set = scene.picker.Set(s.lampSet);
            for (int k = 0; k < set.count; ++k)
                reach[k] = static_cast<float>(set.lamps[static_cast<size_t>(k)]);
        }
        ++runs.back().count;
    }
}

}  // namespace app
