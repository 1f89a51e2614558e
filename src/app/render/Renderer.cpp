#include "app/render/Renderer.h"

#include <algorithm>

#include <time.h>

#include "app/render/BlendedPass.h"
#include "app/render/DriverClock.h"
#include "app/render/Font.h"
#include "app/render/FrameScene.h"
#include "app/render/Gl.h"
#include "app/render/GlProgram.h"
#include "app/render/Halos.h"
#include "app/render/InsetMaps.h"
#include "app/render/MeshPrograms.h"
#include "app/render/MeshRuns.h"
#include "app/render/Meshes.h"
#include "app/render/OpaquePass.h"
#include "app/render/Particles.h"
#include "app/render/ProgramCache.h"
#include "app/render/Rain.h"
#include "app/render/RenderQuality.h"
#include "app/render/ScaledView.h"
#include "app/render/SceneAssets.h"
#include "app/render/ShaderSources.h"
#include "app/render/ShadowPass.h"
#include "app/render/SkyPass.h"
#include "app/render/Textures.h"
#include "app/render/UiBatcher.h"
#include "app/render/UnlitPass.h"
#include "app/render/ViewList.h"
#include "app/render/Widgets.h"
#include "app/render/WorldText.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace app {

using engine::Color;
using engine::Mat4;
using engine::Vec3;

namespace {

// A map seen from above reads at any hour: its ambient light never drops below this.
constexpr float kMapLight = 0.55f;

// The camera whose view the sun's shadow map and the lamps are fitted to: the largest
// perspective one.
const engine::Camera* MainView(const std::vector<engine::Camera*>& cameras) {
    const engine::Camera* best = nullptr;
    float area = 0;
    for (engine::Camera* c : cameras) {
        float a = c->viewportRect.z * c->viewportRect.w;
        if (c->orthographic || a <= area) continue;
        best = c;
        area = a;
    }
    return best;
}

}  // namespace

struct Renderer::Impl {
    Meshes meshes;
    Textures textures;
    Font font, bold;
    WorldText worldText;
    SceneAssets assets{meshes, textures};
    FrameScene scene;
    ViewList viewList;
    ViewRuns runs;
    MeshRuns meshRuns;
    MeshPrograms lit;
    UnlitPass unlit;
    SkyPass sky;
    ShadowPass shadow;
    InsetMaps maps;
    Particles particles;
    Rain rain;
    UiBatcher ui;
    Widgets widgets;
    ScaledView scaled;
    ProgramCache programs;
    RenderQuality quality = QualityFor(engine::GraphicsQuality::High);
    GLuint emptyVao = 0;  // for draws whose vertices come from their numbers
    FrameCounters counters;
    uint64_t frameNumber = 0;
    GLuint frameTarget = 0;
    float drawScale = 1;  // of the window's pixels each way, that this frame's 3D view has

    ~Impl() {
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    }

    bool Build(std::string* error) {
        if (!lit.Build(error) || !unlit.Build(error) || !sky.Build(error) ||
            !particles.Build(error) || !ui.Build(font, bold, error) || !shadow.Build(error) ||
            !maps.Build(error) || !scaled.Build(error))
            return false;
        GLuint textProg =
            LinkProgram(shaders::kWorldTextVertex, shaders::kWorldTextFragment, error);
        if (!textProg) return false;
        worldText.SetUp(textProg);
        meshes.Build();
        meshRuns.SetUp(meshes);
        glGenVertexArrays(1, &emptyVao);
        return true;
    }

    // The 3D world under the UI: the sun's shadow, then every camera.
    void DrawWorld(const engine::World& world, GLint target, int width, int height) {
        assets.Prepare(world);
        scene.Gather(world, assets, worldText);
        if (assets.Missed()) {  // something named what is not loaded yet: load it, walk again
            assets.Prepare(world);
            scene.Gather(world, assets, worldText);
        }
        const engine::SceneLighting* lighting = world.FindService<engine::SceneLighting>();
        static const engine::SceneLighting fallback;  // a world that never set its sky
        if (!lighting) lighting = &fallback;
        // Looked up once: finding the cameras walks every object of the world.
        const std::vector<engine::Camera*> cameras = engine::Camera::InDrawOrder(world);
        const engine::Camera* main = MainView(cameras);
        scene.picker.Reset(scene.lamps, main ? main->GetTransform().Position() : Vec3(0));
        if (quality.shadows)
            shadow.Draw(scene, main, target, viewList, runs, meshRuns, textures, counters,
                        quality.shadowFrames);
        else
            shadow.Off();
        glViewport(0, 0, width, height);
        double time = world.GetTime().unscaledTime;
        ++frameNumber;
        frameTarget = static_cast<GLuint>(target);
        // The inset maps due a redraw first, into their pictures, so that the frame's target is
        // drawn in one go (a software rasteriser starts a new batch of work at every change of
        // target).
        for (const engine::Camera* cam : cameras) {
            Viewport v = ViewportOf(*cam, width, height);
            if (!IsInsetMap(*cam, v, width, height)) continue;
            MapPicture* p = maps.PictureFor(*cam, v.w, v.h, frameTarget);
            if (!p || !InsetMaps::Due(*p, frameNumber, quality.mapFrames)) continue;
            glBindFramebuffer(GL_FRAMEBUFFER, p->fbo);
            DrawView(*cam, *lighting, time, {0, 0, v.w, v.h});
            p->drawnAt = frameNumber;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
        for (const engine::Camera* cam : cameras) {
            const Viewport v = ViewportOf(*cam, width, height);
            if (v.w <= 0 || v.h <= 0) continue;
            ++counters.stats->cameras;
            MapPicture* p = IsInsetMap(*cam, v, width, height)
                                ? maps.PictureFor(*cam, v.w, v.h, frameTarget)
                                : nullptr;
            if (!p || p->drawnAt == 0)
                DrawView(*cam, *lighting, time, v);
            else
                maps.Show(*p, v, emptyVao, counters);
        }
        maps.DropUnseen();
    }

    // One camera's view into the bound framebuffer's rectangle: solid things near to far in runs
    // of one mesh, picture and lamp set, the sky, see-through things far to near, text in the
    // world, the flat unlit things, then the effects.
    void DrawView(const engine::Camera& cam, const engine::SceneLighting& lighting, double time,
                  const Viewport& v) {
        glViewport(v.x, v.y, v.w, v.h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, v.y, v.w, v.h);
        const float aspect = static_cast<float>(v.w) / static_cast<float>(v.h);
        Mat4 view = cam.ViewMatrix();
        Mat4 proj = cam.ProjectionMatrix(aspect);
        Mat4 viewProj = proj * view;
        {
            auto clock = counters.Clock();
            if (cam.clearFlags == engine::CameraClear::SolidColor) {
                glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                             1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else {
                glClear(GL_DEPTH_BUFFER_BIT);
            }
        }
        const Vec3 eye = cam.GetTransform().Position();
        const bool ortho = cam.orthographic;
        ViewSpec spec;
        spec.viewProj = viewProj;
        spec.eye = eye;
        spec.orthographic = ortho;
        // Pixels per metre at one metre away (a map: at any distance).
        spec.pixelsPerMetre = proj[1][1] * static_cast<float>(v.h) * 0.5f;
        spec.fogDensity = ortho ? 0 : lighting.sky.GetFloat("_FogDensity", 0.012f);
        // A shorter reach: the haze thickens so that it has hidden all by then.
        if (!ortho && quality.drawDistance > kFogStart)
            spec.fogDensity =
                std::max(spec.fogDensity, kHazedOut / (quality.drawDistance - kFogStart));
        // The quality's thresholds are the window's pixels; the view may have fewer.
        spec.farPixels = quality.farPixels * drawScale;
        spec.speckPixels = quality.speckPixels * drawScale;
        spec.nearReach = quality.nearReach;
        spec.cullingMask = cam.cullingMask;
        viewList.Build(scene, spec, runs);
        counters.stats->meshes += runs.meshes;
        if (!runs.instances.empty()) meshRuns.Upload(runs.instances, counters);

        MeshLight light;
        light.viewProj = viewProj;
        light.eye = eye;
        light.wet = ortho ? 0 : std::clamp(lighting.sky.GetFloat("_Wetness"), 0.0f, 1.0f);
        light.variant = (scene.sun ? kSun : 0) |
                        (scene.sun && shadow.On() && !ortho ? kShadows : 0) |
                        (light.wet > 0 ? kWet : 0);
        // Haze takes the horizon's colour; a map seen from above has none.
        light.haze = lighting.SkyHorizon();
        light.fogDensity = spec.fogDensity;
        light.ambientSky = lighting.AmbientSky();
        light.ambientGround = lighting.AmbientGround();
        if (ortho) {
            auto lift = [](Color c) {
                return Color{std::max(c.r, kMapLight), std::max(c.g, kMapLight),
                             std::max(c.b, kMapLight), c.a};
            };
            light.ambientSky = lift(light.ambientSky);
            light.ambientGround = lift(light.ambientGround);
        }
        light.sunDir = scene.sunDir;
        light.sunColor = scene.sunColor;
        light.sunViewProj = shadow.SunViewProj();
        light.shadowMap = shadow.Map();
        light.lamps = &scene.picker.Lamps();

        DrawOpaque(runs.opaque, light, lit, meshRuns, textures, counters);
        if (cam.clearFlags == engine::CameraClear::Sky)
            sky.Draw(cam, viewProj, lighting, emptyVao, *counters.stats);
        DrawBlended(runs.blended, light, lit, meshRuns, textures, counters);
        worldText.Draw({viewProj, eye, cam.GetTransform().Forward(), ortho, cam.nearClipPlane,
                        spec.pixelsPerMetre / drawScale, cam.cullingMask},
                       font, bold, *counters.stats);
        unlit.Draw(runs.unlit, viewProj, meshRuns, textures, counters);
        particles.DrawEmitters(scene.emitters, cam, viewProj, view, counters);
        if (!ortho) {
            DrawHalos(scene, cam, viewProj, view, eye, lighting, particles, counters);
            rain.Draw(lighting, eye, time, viewProj, particles, counters, quality.rainShare);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
    }
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(const std::string& fontPath, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->programs.Open(programFolderSet_ ? programFolder_ : ProgramCache::DefaultFolder());
    {
        ProgramCache::Scope scope(&impl->programs);
        if (!impl->Build(error)) return false;
    }
    programs_ = {impl->programs.Loaded(), impl->programs.Built(), impl->programs.Refused()};
    impl->meshRuns.AllowBaseInstance(useBaseInstance_);
    impl->counters.timeDriver = timeDriver_;
    if (!impl->font.Load(fontPath)) {
        if (error) *error = "cannot read the UI font " + fontPath;
        return false;
    }
    std::string boldPath = fontPath;
    if (auto dot = boldPath.rfind(".ttf"); dot != std::string::npos) {
        boldPath.insert(dot, "-Bold");
        impl->bold.Load(boldPath);  // optional: labels fall back to the regular face
    }
    impl_ = std::move(impl);
    return true;
}

void Renderer::SetBaseInstance(bool allowed) {
    useBaseInstance_ = allowed;
    if (impl_) impl_->meshRuns.AllowBaseInstance(allowed);
}

void Renderer::SetDriverTiming(bool on) {
    timeDriver_ = on;
    if (impl_) impl_->counters.timeDriver = on;
}

void Renderer::Draw(const engine::World& world, int width, int height) {
    stats_ = {};
    if (!impl_ || width <= 0 || height <= 0) return;
    Impl& d = *impl_;
    d.counters.stats = &stats_;
    d.font.Trim();
    d.bold.Trim();
    const engine::Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    d.assets.UseFolderOf(world);
    GLint target = 0;  // the window's, or whatever the caller draws into
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (const auto* settings = world.FindService<engine::PlayerSettings>();
        settings && settings->Revision() != settingsRevision_) {
        settingsRevision_ = settings->Revision();
        d.quality = QualityFor(settings->Values().quality);
        d.scene.picker.SetLimits(d.quality.frameLamps, d.quality.lampsPerThing);
        d.textures.SetBlendMips(d.quality.blendMips);
        d.shadow.SetSoft(d.quality.softShadows);
        if (d.quality.viewScale >= 1) d.scaled.Release();
    }

    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);  // models' runs turn it on for themselves
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    d.widgets.Gather(world, screen);
    size_t from = d.widgets.CoveringWidget();
    const bool worldShows = from == d.widgets.Count();
    // Under a screen-filling panel the 3D world is not drawn at all.
    if (worldShows) {
        from = 0;
        const float scale = d.quality.viewScale;
        const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
        const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
        const GLuint scaled = scale < 1 ? d.scaled.Target(w, h, static_cast<GLuint>(target)) : 0;
        d.drawScale = scaled ? static_cast<float>(h) / static_cast<float>(height) : 1.0f;
        if (scaled) {
            glBindFramebuffer(GL_FRAMEBUFFER, scaled);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            d.DrawWorld(world, static_cast<GLint>(scaled), w, h);
            d.scaled.Show(static_cast<GLuint>(target), width, height, d.quality.smoothStretch,
                          d.emptyVao, d.counters);
        } else {
            d.DrawWorld(world, target, width, height);
        }
        glViewport(0, 0, width, height);
    } else {
        d.shadow.Drop();  // the world moved on unseen: its maps are old
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    d.ui.Begin(screen, d.counters);
    if (worldShows) {
        Widgets::DrawPost(d.scene.volumes, d.ui, screen);
        d.shadow.Flip();
    }
    d.widgets.Draw(from, d.ui, d.textures, stats_);
    Widgets::DrawFocus(world, d.ui, screen);
    if (help_) {
        // The player's own bindings; a world without settings shows the defaults.
        const auto* settings = world.FindService<engine::PlayerSettings>();
        Widgets::DrawHelp(d.ui, screen, settings ? KeyMap(settings->Values()) : KeyMap());
    }
    d.ui.Flush();
    glBindVertexArray(0);
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<uint8_t> Renderer::ReadPixels(int width, int height) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (rows.empty()) return rows;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads from the bottom row up; images go top down.
    std::vector<uint8_t> flipped(rows.size());
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                    flipped.data() + static_cast<size_t>(y) * stride);
    // Alpha is whatever blending left behind; a screenshot is opaque.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

}  // namespace app
