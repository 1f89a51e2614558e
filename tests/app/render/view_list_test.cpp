// What a view draws of the frame's scene, without a GL: what its frustum, layers and haze leave
// and what is more than a speck on screen, each in the version its size on screen picks; solid
// things nearest first and instanced where they share a mesh and picture, see-through ones far
// to near; the shadow's casters.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/ViewList.h"

using app::Detail;
using app::FrameScene;
using app::GpuMesh;
using app::ViewRuns;
using app::ViewSpec;
using engine::Mat4;
using engine::Vec3;

namespace {

// Meshes are only told apart by address here: nothing is uploaded.
GpuMesh gNear, gFar, gAny, gOther;

struct Thing {
    Vec3 centre;
    float radius = 1;
    int layer = 0;
    bool seeThrough = false;
    bool twoVersions = true;  // near and far meshes, else one for any size
    float halfHeight = 1;
};

// A renderer's look with its solids, already read (colour, picture, lamps).
void Add(FrameScene& scene, const Thing& t, const GpuMesh* only = nullptr) {
    app::Look& look = scene.looks.emplace_back();
    look.first = static_cast<uint32_t>(scene.solids.size());
    look.layer = t.layer;
    look.centre = t.centre;
    look.radius = t.radius;
    look.halfHeight = t.halfHeight;
    look.model = glm::translate(Mat4(1), t.centre);
    auto solid = [&](const GpuMesh* mesh, Detail detail) {
        app::Solid s;
        s.mesh = mesh;
        s.look = static_cast<uint32_t>(scene.looks.size() - 1);
        s.detail = detail;
        s.filled = true;
        s.lampSet = 0;
        s.seeThrough = t.seeThrough;
        s.batch = mesh == &gOther ? 2 : 1;
        scene.solids.push_back(s);
    };
    if (only) {
        solid(only, Detail::Any);
    } else if (t.twoVersions) {
        solid(&gNear, Detail::Near);
        solid(&gFar, Detail::Far);
    } else {
        solid(&gAny, Detail::Any);
    }
    look.count = static_cast<uint32_t>(scene.solids.size()) - look.first;
}

// The eye at the origin looking along +z, 60 degrees high on a 1280x720 screen.
ViewSpec Perspective(float fogDensity = 0) {
    Mat4 proj = glm::perspective(glm::radians(60.0f), 1280.0f / 720, 0.3f, 2000.0f);
    ViewSpec v;
    v.viewProj = proj * glm::lookAt(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    v.pixelsPerMetre = proj[1][1] * 720 * 0.5f;  // about 623
    v.fogDensity = fogDensity;
    v.cullingMask = ~(1 << 5);
    return v;
}

// The same view, its far versions chosen under `pixels` of radius on screen.
ViewSpec FarUnder(float pixels) {
    ViewSpec v = Perspective();
    v.farPixels = pixels;
    return v;
}

// The same view with a lower quality's specks, or its reach for near versions.
ViewSpec SpecksUnder(float pixels) {
    ViewSpec v = Perspective();
    v.speckPixels = pixels;
    return v;
}
ViewSpec NearWithin(float metres) {
    ViewSpec v = Perspective();
    v.nearReach = metres;
    return v;
}

// A map from 100 m above, 100 m across, 10 px a metre.
ViewSpec Map() {
    ViewSpec v;
    v.orthographic = true;
    v.viewProj = glm::ortho(-50.0f, 50.0f, -50.0f, 50.0f, 0.1f, 200.0f) *
                 glm::lookAt(Vec3(0, 100, 0), Vec3(0), Vec3(0, 0, 1));
    v.eye = {0, 100, 0};
    v.pixelsPerMetre = 10;
    return v;
}

// The meshes drawn, in draw order, opaque then see-through.
std::vector<const GpuMesh*> Drawn(const ViewRuns& runs) {
    std::vector<const GpuMesh*> out;
    for (const auto* list : {&runs.opaque, &runs.blended})
        for (const app::Run& r : *list) out.insert(out.end(), r.count, r.mesh);
    return out;
}

TEST(ViewList, AViewDrawsWhatItSeesInTheVersionItsSizeOnScreenPicks) {
    struct Case {
        const char* name;
        Thing thing;
        ViewSpec view;
        std::vector<const GpuMesh*> drawn;
    };
    const std::vector<Case> cases = {
        {"large on screen: near version", {{0, 0, 5}}, Perspective(), {&gNear}},
        {"small on screen: far version", {{0, 0, 100}}, Perspective(), {&gFar}},
        // 1 m at 9 m is 69 px of radius, at 10.5 m 59 px: either side of 64 px.
        {"just over the far threshold: near", {{0, 0, 9}}, Perspective(), {&gNear}},
        {"just under the far threshold: far", {{0, 0, 10.5f}}, Perspective(), {&gFar}},
        {"32 px in the far: far", {{0, 0, 19}}, Perspective(), {&gFar}},
        {"a lower quality's threshold: far sooner", {{0, 0, 5}}, FarUnder(128), {&gFar}},
        // 5 m at 25 m is 125 px of radius: large, yet past a lower quality's reach.
        {"large but past the near reach: far", {{0, 0, 25}, 5}, NearWithin(20), {&gFar}},
        {"large within the near reach: near", {{0, 0, 15}, 5}, NearWithin(20), {&gNear}},
        // 0.2 m at 30 m is about 4 px of radius.
        {"a small thing over the speck size: drawn", {{0, 0, 30}, 0.2f}, Perspective(), {&gFar}},
        {"the same under a lower quality's specks", {{0, 0, 30}, 0.2f}, SpecksUnder(6), {}},
        {"one version: at any size", {{0, 0, 100}, 1, 0, false, false}, Perspective(), {&gAny}},
        {"behind the eye", {{0, 0, -10}}, Perspective(), {}},
        {"beside the frustum", {{30, 0, 10}}, Perspective(), {}},
        {"on a layer the view leaves out", {{0, 0, 10}, 1, 5}, Perspective(), {}},
        {"a speck", {{0, 0, 100}, 0.2f}, Perspective(), {}},
        {"lost in the haze", {{0, 0, 400}, 10}, Perspective(0.012f), {}},
        {"as far without haze", {{0, 0, 400}, 10}, Perspective(), {&gFar}},
        {"seen through: the same choice", {{0, 0, 5}, 1, 0, true}, Perspective(), {&gNear}},
        {"a map: far version however large", {{0, 0, 0}, 5}, Map(), {&gFar}},
        {"a map keeps small symbols", {{0, 0, 0}, 0.1f}, Map(), {&gFar}},
        {"a map drops specks", {{0, 0, 0}, 0.05f}, Map(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameScene scene;
        Add(scene, c.thing);
        app::ViewList list;
        ViewRuns runs;
        list.Build(scene, c.view, runs);
        EXPECT_EQ(Drawn(runs), c.drawn);
        EXPECT_EQ(runs.meshes, static_cast<int>(c.drawn.size()));
        EXPECT_EQ(runs.blended.size(), c.thing.seeThrough ? c.drawn.size() : 0u);
    }
}

TEST(ViewList, SolidRunsGoNearestFirstAndSeeThroughThingsFarToNear) {
    FrameScene scene;
    // Two solids of one mesh and picture share a run; each run keeps its nearest distance.
    Add(scene, {{0, 0, 30}}, &gOther);
    Add(scene, {{0, 0, 10}}, &gAny);
    Add(scene, {{1, 0, 20}}, &gAny);
    Add(scene, {{0, 0, 5}, 1, 0, true}, &gAny);
    Add(scene, {{0, 0, 25}, 1, 0, true}, &gOther);
    app::ViewList list;
    ViewRuns runs;
    list.Build(scene, Perspective(), runs);
    ASSERT_EQ(runs.opaque.size(), 2u);
    EXPECT_EQ(runs.opaque[0].mesh, &gAny);
    EXPECT_EQ(runs.opaque[0].count, 2u);
    EXPECT_NEAR(runs.opaque[0].near, 9, 1e-4);
    EXPECT_EQ(runs.opaque[1].mesh, &gOther);
    // Each run's instances are its own, nearest first.
    EXPECT_EQ(Vec3(runs.instances[runs.opaque[0].first].model[3]), Vec3(0, 0, 10));
    EXPECT_EQ(Vec3(runs.instances[runs.opaque[1].first].model[3]), Vec3(0, 0, 30));
    ASSERT_EQ(runs.blended.size(), 2u);
    EXPECT_EQ(runs.blended[0].mesh, &gOther);
    EXPECT_EQ(runs.blended[1].mesh, &gAny);
}

TEST(ViewList, ShadowsAreCastBySolidThingsInTheirFarVersions) {
    struct Case {
        const char* name;
        Thing thing;
        std::vector<const GpuMesh*> cast;
    };
    const std::vector<Case> cases = {
        {"a solid thing: its far version", {{0, 0, 10}}, {&gFar}},
        {"one version", {{0, 0, 10}, 1, 0, false, false}, {&gAny}},
        {"too small to cast", {{0, 0, 10}, 0.1f}, {}},
        {"wide and flat: the ground", {{0, 0, 10}, 20, 0, false, true, 0.1f}, {}},
        {"wide but tall", {{0, 0, 10}, 20, 0, false, true, 5}, {&gFar}},
        {"see-through", {{0, 0, 10}, 1, 0, true}, {}},
        {"on a layer the camera leaves out", {{0, 0, 10}, 1, 5}, {}},
        {"outside the sun's square", {{0, 0, -50}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameScene scene;
        Add(scene, c.thing);
        app::ViewList list;
        ViewRuns runs;
        list.BuildCasters(scene, app::Frustum(Perspective().viewProj), ~(1 << 5), runs);
        EXPECT_EQ(Drawn(runs), c.cast);
    }
}

}  // namespace
