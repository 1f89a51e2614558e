#include "app/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

#include "app/render/Font.h"
#include "app/render/Gl.h"
#include "app/render/KeyMap.h"
#include "app/render/Meshes.h"
#include "app/render/Textures.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/PostEffectVolume.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/VisualEffect.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace app {

using engine::Color;
using engine::Mat4;
using engine::ScreenRect;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr int kMaxLights = 8;

// One draw per shape: each renderer is an instance carrying its placement and material.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;    // 3..6
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec3 iNormal0;  // inverse transpose of the model's 3x3, by columns
layout(location = 10) in vec3 iNormal1;
layout(location = 11) in vec3 iNormal2;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    vUv = aUv;
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = iColor;
    vEmission = iEmission.rgb;
    gl_Position = uViewProj * w;
})";

const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
out vec4 oColor;
uniform sampler2D uMainTex;  // white when the material has none
uniform vec3 uAmbient;
uniform int uUnlit;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // w: 0 directional (xyz: the way it shines), 1 point, 2 spot
uniform vec4 uLightColor[8];  // rgb: colour times intensity, w: range
uniform vec4 uLightSpot[8];   // xyz: spot axis, w: cosine of the half angle
void main() {
    vec4 base = vColor * texture(uMainTex, vUv);
    if (uUnlit == 1) { oColor = base; return; }
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 L;
        float att = 1.0;
        if (uLightPos[i].w == 0.0) {
            L = -uLightPos[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            L = d / max(dist, 1e-4);
            att = clamp(1.0 - dist / max(uLightColor[i].w, 1e-4), 0.0, 1.0);
            att *= att;
            if (uLightPos[i].w == 2.0) {
                float c = dot(-L, uLightSpot[i].xyz);
                att *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.25), c);
            }
        }
        light += uLightColor[i].rgb * att * max(dot(n, L), 0.0);
    }
    oColor = vec4(base.rgb * light + vEmission, base.a);
})";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
})";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uForward;
uniform int uOrtho;
uniform vec3 uTop;
uniform vec3 uHorizon;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = uOrtho == 1 ? uForward : normalize(p.xyz / p.w - uCamPos);
    vec3 c = dir.y > 0.0 ? mix(uHorizon, uTop, sqrt(clamp(dir.y, 0.0, 1.0))) : uHorizon * 0.75;
    oColor = vec4(c, 1.0);
})";

const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec3 aCornerSize;  // corner -1..1 and size
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCornerSize.xy;
    vColor = aColor;
    vec3 p = aCenter + (uRight * aCornerSize.x + uUp * aCornerSize.y) * 0.5 * aCornerSize.z;
    gl_Position = uViewProj * vec4(p, 1.0);
})";

const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
void main() {
    float soft = 1.0 - smoothstep(0.5, 1.0, length(vCorner));
    oColor = vec4(vColor.rgb, vColor.a * soft);
})";

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aLocalHalf;   // offset from the centre, half size
layout(location = 2) in vec2 aRadiusMode;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vLocalHalf;
out vec2 vRadiusMode;
out vec2 vUv;
out vec4 vColor;
void main() {
    vLocalHalf = aLocalHalf;
    vRadiusMode = aRadiusMode;
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";

const char* kUiFragment = R"(#version 330 core
in vec4 vLocalHalf;
in vec2 vRadiusMode;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
void main() {
    if (vRadiusMode.y > 1.5) {  // a picture, tinted
        oColor = vColor * texture(uTex, vUv);
        return;
    }
    if (vRadiusMode.y > 0.5) {
        oColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
        return;
    }
    // Signed distance to a rounded box, one pixel of antialiasing at the edge.
    float r = vRadiusMode.x;
    vec2 q = abs(vLocalHalf.xy) - vLocalHalf.zw + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    oColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0));
})";

GLuint Compile(GLenum kind, const char* source, std::string* error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Program(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Vec3 Rgb(Color c) {
    return {c.r, c.g, c.b};
}

struct UiVertex {
    float x, y;
    float lx, ly, hx, hy;
    float radius, mode;
    float u, v;
    float r, g, b, a;
};

struct Instance {
    Mat4 model;
    Vec4 color;
    Vec4 emission;
    float normal[9];
};

// Instances drawn in one call share a mesh and a picture.
using BatchKey = std::pair<const GpuMesh*, GLuint>;

struct LightSet {
    int count = 0;
    Vec4 pos[kMaxLights];
    Vec4 color[kMaxLights];
    Vec4 spot[kMaxLights];
};

}  // namespace

struct Renderer::Impl {
    Meshes meshes;
    Textures textures;
    Font font, bold;
    GLuint meshProg = 0, skyProg = 0, particleProg = 0, uiProg = 0;
    GLuint emptyVao = 0, particleVao = 0, particleVbo = 0, uiVao = 0, uiVbo = 0, whiteTex = 0;
    std::vector<float> particleData;
    std::vector<UiVertex> ui;
    GLuint uiTexture = 0;
    std::vector<GlyphQuad> glyphs;
    RenderStats* stats = nullptr;
    Vec2 screen{1, 1};

    std::map<BatchKey, std::vector<Instance>> batches;
    mutable std::map<std::pair<GLuint, std::string_view>, GLint> uniforms;

    // Looked up once: drivers are slow at finding uniforms by name.
    GLint U(GLuint prog, const char* name) const {
        auto key = std::make_pair(prog, std::string_view(name));
        auto it = uniforms.find(key);
        if (it != uniforms.end()) return it->second;
        GLint at = glGetUniformLocation(prog, name);
        uniforms.emplace(key, at);
        return at;
    }

    ~Impl() {
        for (GLuint p : {meshProg, skyProg, particleProg, uiProg})
            if (p) glDeleteProgram(p);
        for (GLuint b : {particleVbo, uiVbo})
            if (b) glDeleteBuffers(1, &b);
        for (GLuint a : {emptyVao, particleVao, uiVao})
            if (a) glDeleteVertexArrays(1, &a);
        if (whiteTex) glDeleteTextures(1, &whiteTex);
    }

    // ---- 3D

    static LightSet Lights(const engine::World& world, Vec3 eye) {
        std::vector<engine::Light*> lights;
        for (engine::Light* l : world.FindComponents<engine::Light>())
            if (l->IsLit()) lights.push_back(l);
        // Suns first, then the nearest lamps.
        std::stable_sort(lights.begin(), lights.end(), [&](engine::Light* a, engine::Light* b) {
            bool sa = a->type == engine::LightType::Directional,
                 sb = b->type == engine::LightType::Directional;
            if (sa != sb) return sa;
            return glm::length(a->GetTransform().Position() - eye) <
                   glm::length(b->GetTransform().Position() - eye);
        });
        LightSet set;
        for (engine::Light* l : lights) {
            if (set.count == kMaxLights) break;
            const engine::Transform& t = l->GetTransform();
            int i = set.count++;
            Vec3 c = Rgb(l->color) * l->intensity;
            set.color[i] = Vec4(c, l->range);
            switch (l->type) {
                case engine::LightType::Directional:
                    set.pos[i] = Vec4(t.Forward(), 0);
                    break;
                case engine::LightType::Point:
                    set.pos[i] = Vec4(t.Position(), 1);
                    break;
                case engine::LightType::Spot:
                    set.pos[i] = Vec4(t.Position(), 2);
                    break;
            }
            set.spot[i] = Vec4(
                t.Forward(), std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f)));
        }
        return set;
    }

    void DrawSky(const engine::Camera& cam, const Mat4& viewProj, const engine::World& world) {
        const engine::SceneLighting* lighting = world.FindService<engine::SceneLighting>();
        static const engine::SceneLighting fallback;  // a world that never set its sky
        if (!lighting) lighting = &fallback;
        glUseProgram(skyProg);
        Mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(U(skyProg, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        Vec3 eye = cam.GetTransform().Position(), fwd = cam.GetTransform().Forward();
        glUniform3fv(U(skyProg, "uCamPos"), 1, glm::value_ptr(eye));
        glUniform3fv(U(skyProg, "uForward"), 1, glm::value_ptr(fwd));
        glUniform1i(U(skyProg, "uOrtho"), cam.orthographic ? 1 : 0);
        Vec3 top = Rgb(lighting->SkyTop()), horizon = Rgb(lighting->SkyHorizon());
        glUniform3fv(U(skyProg, "uTop"), 1, glm::value_ptr(top));
        glUniform3fv(U(skyProg, "uHorizon"), 1, glm::value_ptr(horizon));
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        ++stats->drawCalls;
    }

    static bool MakeInstance(const Mat4& model, Color color, Vec3 emission, Instance& out) {
        glm::mat3 m3(model);
        if (std::abs(glm::determinant(m3)) < 1e-12f) return false;  // scaled flat to nothing
        glm::mat3 normal = glm::transpose(glm::inverse(m3));
        out.model = model;
        out.color = {color.r, color.g, color.b, color.a};
        out.emission = Vec4(emission, 0);
        std::copy_n(glm::value_ptr(normal), 9, out.normal);
        return true;
    }

    void Queue(engine::PrimitiveShape shape, const Mat4& model, Color color, Vec3 emission,
               GLuint texture = 0) {
        Instance i;
        if (MakeInstance(model, color, emission, i))
            batches[{&meshes.Get(shape), texture}].push_back(i);
    }

    // Draws and empties every queue.
    void DrawQueued(bool unlit) {
        glUniform1i(U(meshProg, "uUnlit"), unlit ? 1 : 0);
        glUniform1i(U(meshProg, "uMainTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        for (auto& [key, list] : batches) {
            if (list.empty()) continue;
            const GpuMesh& mesh = *key.first;
            glBindTexture(GL_TEXTURE_2D, key.second ? key.second : textures.White());
            glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)),
                         list.data(), GL_STREAM_DRAW);
            glBindVertexArray(mesh.vao);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, GlOffset(0),
                                    static_cast<GLsizei>(list.size()));
            ++stats->drawCalls;
            list.clear();
        }
    }

    // Gives a mesh its per-instance buffer, at the attributes after the vertex's own.
    static void AttachInstances(GpuMesh& mesh) {
        glGenBuffers(1, &mesh.instances);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
        const GLsizei stride = sizeof(Instance);
        auto attrib = [&](GLuint loc, GLint n, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, GlOffset(offset));
            glVertexAttribDivisor(loc, 1);
        };
        for (GLuint c = 0; c < 4; ++c)
            attrib(3 + c, 4, offsetof(Instance, model) + c * sizeof(Vec4));
        attrib(7, 4, offsetof(Instance, color));
        attrib(8, 4, offsetof(Instance, emission));
        for (GLuint c = 0; c < 3; ++c)
            attrib(9 + c, 3, offsetof(Instance, normal) + c * 3 * sizeof(float));
        glBindVertexArray(0);
    }

    void SetUpInstancing() {
        using S = engine::PrimitiveShape;
        for (S s : {S::Cube, S::Sphere, S::Cylinder, S::Plane, S::Quad, S::Capsule})
            AttachInstances(meshes.Get(s));
    }

    // Models and pictures come from the data folder of the scenes being drawn.
    void UseDataFolder(const engine::World& world) {
        const auto* scenes = world.FindService<engine::SceneManager>();
        std::filesystem::path folder = scenes ? scenes->Loader().DataFolder() : "";
        // The world's log is its output, not scene state: writing to it leaves the scene as read.
        engine::Log* log = &const_cast<engine::World&>(world).GetLog();
        auto say = [log](const std::string& line) { log->Write(line); };
        meshes.SetFolder(folder, say);
        textures.SetFolder(folder, say);
    }

    // Every mesh renderer's instance, worked out once a frame and shared by the cameras.
    struct Solid {
        const GpuMesh* mesh;
        GLuint texture;
        int layer;
        Vec3 centre;
        float radius;
        Instance instance;
    };
    std::vector<Solid> solids;

    void GatherSolids(const engine::World& world) {
        solids.clear();
        for (engine::MeshRenderer* r : world.FindComponents<engine::MeshRenderer>()) {
            if (!r->Enabled()) continue;
            const engine::Material& m = r->material;
            Mat4 model = r->GetTransform().LocalToWorld();
            float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                    glm::length(Vec3(model[2]))});
            GLuint mainTex = textures.Get(m.GetTexture("_MainTex"));
            GpuAsset* asset = r->mesh.empty() ? nullptr : meshes.Asset(r->mesh, AttachInstances);
            if (!asset) {
                Solid s{&meshes.Get(r->shape), mainTex, r->Object().Layer(), Vec3(model[3]), 0, {}};
                s.radius = s.mesh->radius * scale;
                if (MakeInstance(model, m.MainColor(), Rgb(m.Emission()), s.instance))
                    solids.push_back(s);
                continue;
            }
            // A model's primitives keep their own colours but for the two tied to the renderer.
            for (GpuPrimitive& p : asset->primitives) {
                Color c = p.tint == MeshTint::Paint ? Mul(p.color, m.MainColor()) : p.color;
                Vec3 e = p.tint == MeshTint::Emitter ? p.emission + Rgb(m.Emission()) : p.emission;
                if (!p.textureLooked) {
                    p.textureId = textures.Get(p.texture);
                    p.textureLooked = true;
                }
                GLuint tex = p.textureId;
                if (!tex && p.tint == MeshTint::Paint) tex = mainTex;
                Solid s{&p.mesh, tex, r->Object().Layer(), Vec3(model[3]), asset->radius * scale,
                        {}};
                if (MakeInstance(model, c, e, s.instance)) solids.push_back(s);
            }
        }
    }

    void DrawCamera(const engine::World& world, const engine::Camera& cam, int width, int height) {
        int vx = static_cast<int>(std::lround(cam.viewportRect.x * static_cast<float>(width)));
        int vy = static_cast<int>(std::lround(cam.viewportRect.y * static_cast<float>(height)));
        int vw = static_cast<int>(std::lround(cam.viewportRect.z * static_cast<float>(width)));
        int vh = static_cast<int>(std::lround(cam.viewportRect.w * static_cast<float>(height)));
        if (vw <= 0 || vh <= 0) return;
        ++stats->cameras;
        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        Mat4 view = cam.ViewMatrix();
        Mat4 viewProj =
            cam.ProjectionMatrix(static_cast<float>(vw) / static_cast<float>(vh)) * view;
        if (cam.clearFlags == engine::CameraClear::SolidColor) {
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
            if (cam.clearFlags == engine::CameraClear::Sky) DrawSky(cam, viewProj, world);
        }

        Vec3 eye = cam.GetTransform().Position();
        LightSet lights = Lights(world, eye);
        const engine::SceneLighting* lighting = world.FindService<engine::SceneLighting>();
        Color ambient = lighting ? lighting->ambientColor : Color{0.4f, 0.4f, 0.45f, 1};

        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(meshProg);
        glUniformMatrix4fv(U(meshProg, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3f(U(meshProg, "uAmbient"), ambient.r, ambient.g, ambient.b);
        glUniform1i(U(meshProg, "uLightCount"), lights.count);
        glUniform4fv(U(meshProg, "uLightPos"), kMaxLights, glm::value_ptr(lights.pos[0]));
        glUniform4fv(U(meshProg, "uLightColor"), kMaxLights, glm::value_ptr(lights.color[0]));
        glUniform4fv(U(meshProg, "uLightSpot"), kMaxLights, glm::value_ptr(lights.spot[0]));

        // The view's six planes (from the combined matrix), to skip what the camera cannot see.
        Vec4 planes[6];
        for (int i = 0; i < 3; ++i) {
            Vec4 row{viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]};
            Vec4 w{viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]};
            planes[2 * i] = w + row;
            planes[2 * i + 1] = w - row;
        }
        for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-8f);
        auto visible = [&](const Solid& s) {
            for (const Vec4& p : planes)
                if (glm::dot(Vec3(p), s.centre) + p.w < -s.radius) return false;
            return true;
        };
        for (const Solid& solid : solids) {
            if (!cam.SeesLayer(solid.layer) || !visible(solid)) continue;
            batches[{solid.mesh, solid.texture}].push_back(solid.instance);
            ++stats->meshes;
        }
        DrawQueued(false);

        // Flat things with see-through edges after the solid ones.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (engine::SpriteRenderer* s : world.FindComponents<engine::SpriteRenderer>()) {
            if (!s->Enabled() || !cam.SeesLayer(s->Object().Layer())) continue;
            Mat4 model = glm::scale(s->GetTransform().LocalToWorld(), Vec3(s->size, 1));
            Queue(engine::PrimitiveShape::Quad, model, s->color, Vec3(0), textures.Get(s->sprite));
        }
        for (engine::VisualEffect* fx : world.FindComponents<engine::VisualEffect>()) {
            if (!fx->Enabled() || !fx->playing || !cam.SeesLayer(fx->Object().Layer())) continue;
            QueueEffect(*fx);
        }
        DrawQueued(true);
        DrawParticles(world, cam, viewProj, view);
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
    }

    // A glow, or a flame when the effect is stretched: an outer capsule from the pipe to the
    // flame's tip round a brighter core a little more than half as long.
    void QueueEffect(const engine::VisualEffect& fx) {
        const Mat4 at = fx.GetTransform().LocalToWorld();
        const float size = std::max(fx.size, 0.01f);
        const float length = fx.stretchFloat.empty() ? 0 : fx.GetFloat(fx.stretchFloat);
        if (!std::isfinite(length) || std::abs(length) <= size) {
            Queue(engine::PrimitiveShape::Sphere, glm::scale(at, Vec3(size)), fx.color, Vec3(0));
            return;
        }
        auto flame = [&](float len, float width, engine::Color colour) {
            // The capsule stands 2 tall along y: lay it along z with its end at the pipe.
            Mat4 m = glm::translate(at, Vec3(0, 0, len / 2));
            m = glm::rotate(m, glm::half_pi<float>(), Vec3(1, 0, 0));
            m = glm::scale(m, Vec3(width, std::abs(len) / 2, width));
            Queue(engine::PrimitiveShape::Capsule, m, colour, Vec3(0));
        };
        flame(length, size, fx.color);
        const engine::Color core{std::min(1.0f, fx.color.r + 0.5f),
                                 std::min(1.0f, fx.color.g + 0.4f), 1, fx.color.a};
        flame(length * 0.55f, size * 0.5f, core);
    }

    void DrawParticles(const engine::World& world, const engine::Camera& cam, const Mat4& viewProj,
                       const Mat4& view) {
        particleData.clear();
        static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (engine::ParticleEmitter* e : world.FindComponents<engine::ParticleEmitter>()) {
            if (!e->Enabled() || !cam.SeesLayer(e->Object().Layer())) continue;
            for (const auto& p : e->Particles()) {
                // Fade out over the last third of a particle's life.
                float life = 1 - p.age / p.lifetime;
                float alpha = p.color.a * std::min(1.0f, life * 3);
                for (const auto& c : corners)
                    particleData.insert(particleData.end(),
                                        {p.position.x, p.position.y, p.position.z, c[0], c[1],
                                         p.size, p.color.r, p.color.g, p.color.b, alpha});
                ++stats->particles;
            }
        }
        if (particleData.empty()) return;
        // The camera's right and up in world space, from the rows of the view matrix.
        Vec3 right{view[0][0], view[1][0], view[2][0]};
        Vec3 up{view[0][1], view[1][1], view[2][1]};
        glUseProgram(particleProg);
        glUniformMatrix4fv(U(particleProg, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(U(particleProg, "uRight"), 1, glm::value_ptr(right));
        glUniform3fv(U(particleProg, "uUp"), 1, glm::value_ptr(up));
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData.size() * sizeof(float)),
                     particleData.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleData.size() / 10));
        ++stats->drawCalls;
        glUseProgram(meshProg);
    }

    // ---- 2D

    void Flush() {
        if (ui.empty()) return;
        glUseProgram(uiProg);
        glUniform2f(U(uiProg, "uScreen"), screen.x, screen.y);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, uiTexture ? uiTexture : whiteTex);
        glUniform1i(U(uiProg, "uTex"), 0);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.size() * sizeof(UiVertex)),
                     ui.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui.size()));
        ++stats->drawCalls;
        ui.clear();
    }

    void UseTexture(GLuint tex) {
        if (tex == uiTexture) return;
        Flush();
        uiTexture = tex;
    }

    void Rect(const ScreenRect& r, Color c, float radius) {
        if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
        float hx = r.width * 0.5f, hy = r.height * 0.5f;
        radius = std::clamp(radius, 0.0f, std::min(hx, hy));
        // One pixel of margin so the antialiased edge is not cut off.
        float x0 = r.x - 1, y0 = r.y - 1, x1 = r.x + r.width + 1, y1 = r.y + r.height + 1;
        float cx = r.x + hx, cy = r.y + hy;
        auto v = [&](float x, float y) {
            return UiVertex{x, y, x - cx, y - cy, hx, hy, radius, 0, 0, 0, c.r, c.g, c.b, c.a};
        };
        for (const UiVertex& p : {v(x0, y0), v(x1, y0), v(x1, y1), v(x0, y0), v(x1, y1), v(x0, y1)})
            ui.push_back(p);
    }

    void Picture(const ScreenRect& r, Color c, GLuint tex) {
        if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
        UseTexture(tex);
        float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        auto v = [&](float x, float y, float s, float t) {
            return UiVertex{x, y, 0, 0, 0, 0, 0, 2, s, t, c.r, c.g, c.b, c.a};
        };
        for (const UiVertex& p : {v(x0, y0, 0, 0), v(x1, y0, 1, 0), v(x1, y1, 1, 1),
                                  v(x0, y0, 0, 0), v(x1, y1, 1, 1), v(x0, y1, 0, 1)})
            ui.push_back(p);
    }

    void Glyph(const GlyphQuad& q, Color c) {
        auto v = [&](float x, float y, float s, float t) {
            return UiVertex{x, y, 0, 0, 0, 0, 0, 1, s, t, c.r, c.g, c.b, c.a};
        };
        for (const UiVertex& p :
             {v(q.x0, q.y0, q.u0, q.v0), v(q.x1, q.y0, q.u1, q.v0), v(q.x1, q.y1, q.u1, q.v1),
              v(q.x0, q.y0, q.u0, q.v0), v(q.x1, q.y1, q.u1, q.v1), v(q.x0, q.y1, q.u0, q.v1)})
            ui.push_back(p);
    }

    // Splits at line breaks and, when wrapping, between words so each line fits `width`.
    static std::vector<std::string_view> Lines(std::string_view text, Font& f, int px, float width,
                                               bool wrap) {
        std::vector<std::string_view> lines;
        for (size_t start = 0;;) {
            size_t nl = text.find('\n', start);
            std::string_view para = text.substr(
                start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
            if (!wrap || f.Width(para, px) <= width) {
                lines.push_back(para);
            } else {
                size_t lineStart = 0, lastBreak = std::string_view::npos;
                for (size_t i = 0; i <= para.size(); ++i) {
                    if (i < para.size() && para[i] != ' ') continue;
                    std::string_view candidate = para.substr(lineStart, i - lineStart);
                    if (f.Width(candidate, px) > width && lastBreak != std::string_view::npos) {
                        lines.push_back(para.substr(lineStart, lastBreak - lineStart));
                        lineStart = lastBreak + 1;
                    }
                    lastBreak = i;
                }
                lines.push_back(para.substr(lineStart));
            }
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
        return lines;
    }

    void Text(std::string_view text, const ScreenRect& r, float pixelSize, Color color,
              engine::TextAlignment align, bool useBold, bool wrap = false) {
        Font& f = useBold && bold.Loaded() ? bold : font;
        if (!f.Loaded() || text.empty() || color.a <= 0) return;
        int px = Font::PixelSize(pixelSize);
        std::vector<std::string_view> lines = Lines(text, f, px, r.width, wrap);
        float lineH = f.LineHeight(px);
        float blockH = lineH * static_cast<float>(lines.size());
        int a = static_cast<int>(align);
        int row = a / 3, col = a % 3;
        float top = row == 0   ? r.y
                    : row == 1 ? r.y + (r.height - blockH) * 0.5f
                               : r.y + r.height - blockH;
        UseTexture(f.Texture(px));
        for (size_t i = 0; i < lines.size(); ++i) {
            float w = f.Width(lines[i], px);
            float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
            float baseline = top + lineH * static_cast<float>(i) + f.Ascent(px);
            glyphs.clear();
            f.Layout(lines[i], px, std::floor(x), std::round(baseline), glyphs);
            for (const GlyphQuad& q : glyphs) Glyph(q, color);
        }
    }

    void DrawSlider(const engine::Slider& s, const ScreenRect& r) {
        float h = r.height;
        ScreenRect track{r.x, r.y + h * 0.3f, r.width, h * 0.4f};
        Rect(track, s.trackColor, track.height * 0.5f);
        float t = s.NormalizedValue();
        ScreenRect fill{track.x, track.y, track.width * t, track.height};
        Rect(fill, s.fillColor, track.height * 0.5f);
        Color handle = s.interactable ? s.handleColor : Mul(s.handleColor, {1, 1, 1, 0.5f});
        Rect({r.x + r.width * t - h * 0.5f, r.y, h, h}, handle, h * 0.5f);
    }

    void DrawUi(const engine::World& world) {
        for (engine::Canvas* canvas : engine::CanvasesInDrawOrder(world)) {
            float k = canvas->ScaleFactor(screen);
            for (engine::SceneObject* o : engine::UiDrawOrder(*canvas)) {
                bool drew = false;
                ScreenRect r = engine::ScreenRectOf(*o, screen);
                if (auto* img = o->GetComponent<engine::Image>(); img && img->Enabled()) {
                    Color c = img->color;
                    if (auto* b = o->GetComponent<engine::Button>(); b && b->Enabled())
                        c = Mul(c, b->Tint());
                    if (GLuint tex = textures.Get(img->sprite))
                        Picture(r, c, tex);
                    else
                        Rect(r, c, img->rounded ? img->cornerRadius * k : 0);
                    drew = true;
                }
                if (auto* s = o->GetComponent<engine::Slider>();
                    s && s->Enabled() && s->fillRect.Empty()) {
                    DrawSlider(*s, r);
                    drew = true;
                }
                if (auto* t = o->GetComponent<engine::TextLabel>(); t && t->Enabled()) {
                    Text(t->text, r, t->fontSize * k, t->color, t->alignment, t->bold, t->wrap);
                    drew = true;
                }
                if (drew) ++stats->widgets;
            }
        }
    }

    void DrawPost(const engine::World& world) {
        std::vector<engine::PostEffectVolume*> volumes =
            world.FindComponents<engine::PostEffectVolume>();
        std::stable_sort(volumes.begin(), volumes.end(),
                         [](auto* a, auto* b) { return a->priority < b->priority; });
        for (engine::PostEffectVolume* v : volumes) {
            Color c = v->tint;
            c.a *= v->EffectiveWeight();
            Rect({0, 0, screen.x, screen.y}, c, 0);
        }
    }

    void DrawHelp() {
        float k = screen.y / 720.0f;
        float line = 26 * k;
        const std::vector<KeyMapRow>& rows = KeyMap();
        float h = line * (static_cast<float>(rows.size()) + 2), w = 460 * k;
        ScreenRect panel{(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h};
        Rect(panel, {0.02f, 0.03f, 0.06f, 0.94f},
             16 * k);  // the screen below must not show through
        float y = panel.y + line * 0.5f;
        Text("Keys", {panel.x, y, w, line}, 20 * k, Color::White(),
             engine::TextAlignment::MiddleCenter, true);
        y += line;
        // What a key does takes more room than the key's name.
        const float split = w * 0.62f;
        auto row = [&](std::string_view name, std::string_view keys) {
            Text(name, {panel.x + 24 * k, y, split - 24 * k, line}, 17 * k, Color::White(),
                 engine::TextAlignment::MiddleLeft, false);
            Text(keys, {panel.x + split, y, w - split - 24 * k, line}, 17 * k, {1, 0.85f, 0.4f, 1},
                 engine::TextAlignment::MiddleRight, false);
            y += line;
        };
        for (const KeyMapRow& r : rows) row(r.does, r.keys);
    }
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(const std::string& fontPath, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->meshProg = Program(kMeshVertex, kMeshFragment, error);
    impl->skyProg = Program(kSkyVertex, kSkyFragment, error);
    impl->particleProg = Program(kParticleVertex, kParticleFragment, error);
    impl->uiProg = Program(kUiVertex, kUiFragment, error);
    if (!impl->meshProg || !impl->skyProg || !impl->particleProg || !impl->uiProg) return false;
    impl->meshes.Build();
    impl->SetUpInstancing();

    glGenVertexArrays(1, &impl->emptyVao);

    glGenVertexArrays(1, &impl->particleVao);
    glGenBuffers(1, &impl->particleVbo);
    glBindVertexArray(impl->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->particleVbo);
    const GLsizei ps = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, GlOffset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, ps, GlOffset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ps, GlOffset(6 * sizeof(float)));

    glGenVertexArrays(1, &impl->uiVao);
    glGenBuffers(1, &impl->uiVbo);
    glBindVertexArray(impl->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->uiVbo);
    const GLsizei us = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, GlOffset(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, us, GlOffset(offsetof(UiVertex, lx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, us, GlOffset(offsetof(UiVertex, radius)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, us, GlOffset(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, us, GlOffset(offsetof(UiVertex, r)));
    glBindVertexArray(0);

    const unsigned char white = 255;
    glGenTextures(1, &impl->whiteTex);
    glBindTexture(GL_TEXTURE_2D, impl->whiteTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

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

void Renderer::Draw(const engine::World& world, int width, int height) {
    stats_ = {};
    if (!impl_ || width <= 0 || height <= 0) return;
    Impl& d = *impl_;
    d.stats = &stats_;
    d.font.Trim();
    d.bold.Trim();
    d.screen = {static_cast<float>(width), static_cast<float>(height)};
    d.UseDataFolder(world);

    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);  // our world is left-handed; drawing both faces spares a winding flip
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    d.GatherSolids(world);
    for (engine::Camera* cam : engine::Camera::InDrawOrder(world))
        d.DrawCamera(world, *cam, width, height);

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    d.uiTexture = 0;
    d.DrawPost(world);
    d.DrawUi(world);
    if (help_) d.DrawHelp();
    d.Flush();
    glBindVertexArray(0);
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
