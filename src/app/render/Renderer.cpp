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
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/PostEffectVolume.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/VisualEffect.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"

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

// Lamps the frame may use; each object is lit by at most kLightsPerObject of them, picked on
// the CPU, so a pixel never walks the whole list.
constexpr int kMaxLights = 32;
constexpr int kLightsPerObject = 4;
constexpr int kShadowSize = 1024;
// Half the side of the square around the camera that the sun's shadow map covers.
constexpr float kShadowReach = 28;

// One draw per shape: each renderer is an instance carrying its placement and material.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;    // 2..5
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
layout(location = 8) in vec3 iNormal0;  // inverse transpose of the model's 3x3, by columns
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iLights;  // indices into the lamp arrays, -1 for none
uniform mat4 uViewProj;
uniform mat4 uSunViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadow;
flat out ivec4 vLights;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = iColor;
    vEmission = iEmission;
    vLights = ivec4(iLights);
    vShadow = uSunViewProj * w;
    gl_Position = uViewProj * w;
})";

const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadow;
flat in ivec4 vLights;
out vec4 oColor;
uniform vec3 uAmbient;
uniform int uUnlit;
uniform float uWet;           // rain on the ground: darker and glossier upward faces
uniform vec3 uSunDir;         // the way the sun shines
uniform vec3 uSunColor;       // black without a sun
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform vec3 uEye;
uniform vec4 uFog;            // rgb: colour, w: density per metre past the fog's start
uniform vec4 uLightPos[32];   // w: 1 point, 2 spot
uniform vec4 uLightColor[32]; // rgb: colour times intensity, w: range
uniform vec4 uLightSpot[32];  // xyz: spot axis, w: cosine of the half angle
float Sunlit() {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (any(lessThan(p, vec3(0.0))) || any(greaterThan(p, vec3(1.0)))) return 1.0;
    return texture(uShadowMap, vec3(p.xy, p.z - 0.002));
}
void main() {
    if (uUnlit == 1) { oColor = vColor; return; }
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    if (dot(n, v) < 0.0) n = -n;  // both faces are drawn
    float wet = uWet * smoothstep(0.6, 0.95, n.y);
    vec3 albedo = vColor.rgb * (1.0 - 0.45 * wet);
    float shine = mix(0.04, 0.5, wet);
    vec3 light = uAmbient;
    vec3 spec = vec3(0.0);
    float sunN = max(dot(n, -uSunDir), 0.0);
    if (sunN > 0.0) {
        float s = Sunlit();
        light += uSunColor * sunN * s;
        vec3 h = normalize(v - uSunDir);
        spec += uSunColor * s * shine * pow(max(dot(n, h), 0.0), 48.0);
    }
    for (int k = 0; k < 4; ++k) {
        int i = vLights[k];
        if (i < 0) break;
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist = length(d);
        vec3 L = d / max(dist, 1e-4);
        float att = clamp(1.0 - dist / max(uLightColor[i].w, 1e-4), 0.0, 1.0);
        att *= att;
        if (uLightPos[i].w == 2.0) {
            float c = dot(-L, uLightSpot[i].xyz);
            att *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.25), c);
        }
        float ln = max(dot(n, L), 0.0);
        light += uLightColor[i].rgb * att * ln;
        vec3 h = normalize(v + L);
        spec += uLightColor[i].rgb * att * shine * pow(max(dot(n, h), 0.0), 32.0) * step(0.0, ln);
    }
    vec3 c = albedo * light + spec + vEmission.rgb;
    float dist = length(uEye - vWorld);
    float fog = 1.0 - exp(-max(dist - 35.0, 0.0) * uFog.w);
    oColor = vec4(mix(c, uFog.rgb, fog), vColor.a);
})";

// Depth from the sun, for the shadow map.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPos, 1.0); })";

const char* kDepthFragment = R"(#version 330 core
void main() {})";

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
    Vec4 lights{-1, -1, -1, -1};  // the lamps that reach it, by index into the frame's set
};

constexpr size_t kShapeCount = 6;

struct LightSet {
    int count = 0;
    Vec4 pos[kMaxLights];
    Vec4 color[kMaxLights];
    Vec4 spot[kMaxLights];
    bool sun = false;
    Vec3 sunDir{0, -1, 0};
    Vec3 sunColor{0};
};

}  // namespace

struct Renderer::Impl {
    Meshes meshes;
    Font font, bold;
    GLuint meshProg = 0, skyProg = 0, particleProg = 0, uiProg = 0;
    GLuint emptyVao = 0, particleVao = 0, particleVbo = 0, uiVao = 0, uiVbo = 0, whiteTex = 0;
    std::vector<float> particleData;
    std::vector<UiVertex> ui;
    GLuint uiTexture = 0;
    std::vector<GlyphQuad> glyphs;
    RenderStats* stats = nullptr;
    Vec2 screen{1, 1};

    std::array<GLuint, kShapeCount> instanceVbo{};
    GLuint depthProg = 0, shadowFbo = 0, shadowTex = 0;
    bool shadowOn = false;
    Mat4 sunViewProj{1};
    std::vector<Instance> run;
    std::array<std::vector<Instance>, kShapeCount> batches;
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
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        for (GLuint p : {meshProg, skyProg, particleProg, uiProg, depthProg})
            if (p) glDeleteProgram(p);
        for (GLuint b : {particleVbo, uiVbo})
            if (b) glDeleteBuffers(1, &b);
        for (GLuint b : instanceVbo)
            if (b) glDeleteBuffers(1, &b);
        for (GLuint a : {emptyVao, particleVao, uiVao})
            if (a) glDeleteVertexArrays(1, &a);
        if (whiteTex) glDeleteTextures(1, &whiteTex);
    }

    // ---- 3D

    // The brightest sun, then the lamps nearest the eye.
    static LightSet Lights(const engine::World& world, Vec3 eye) {
        LightSet set;
        std::vector<engine::Light*> lamps;
        float sunPower = 0;
        for (engine::Light* l : world.FindComponents<engine::Light>()) {
            if (!l->IsLit()) continue;
            if (l->type != engine::LightType::Directional) {
                if (l->range > 0) lamps.push_back(l);
                continue;
            }
            Vec3 c = Rgb(l->color) * l->intensity;
            if (c.x + c.y + c.z <= sunPower) continue;
            sunPower = c.x + c.y + c.z;
            set.sun = true;
            set.sunDir = glm::normalize(l->GetTransform().Forward());
            set.sunColor = c;
        }
        auto reach = [&](engine::Light* l) {
            return glm::length(l->GetTransform().Position() - eye) - l->range;
        };
        std::stable_sort(lamps.begin(), lamps.end(),
                         [&](engine::Light* a, engine::Light* b) { return reach(a) < reach(b); });
        for (engine::Light* l : lamps) {
            if (set.count == kMaxLights) break;
            const engine::Transform& t = l->GetTransform();
            int i = set.count++;
            set.color[i] = Vec4(Rgb(l->color) * l->intensity, l->range);
            bool spot = l->type == engine::LightType::Spot;
            set.pos[i] = Vec4(t.Position(), spot ? 2 : 1);
            set.spot[i] = Vec4(
                t.Forward(), std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f)));
        }
        return set;
    }

    // Up to four lamps whose reach touches the sphere, strongest first.
    static Vec4 LampsFor(const LightSet& set, Vec3 centre, float radius) {
        std::array<std::pair<float, int>, kLightsPerObject> best;
        best.fill({0.0f, -1});
        for (int i = 0; i < set.count; ++i) {
            Vec3 p(set.pos[i]);
            float range = set.color[i].w;
            Vec3 d = centre - p;
            float dist = glm::length(d);
            if (dist > range + radius) continue;
            if (set.pos[i].w == 2 && dist > radius) {
                // Behind a spot's cone by more than the object's own size.
                float angle = std::acos(std::clamp(set.spot[i].w, -1.0f, 1.0f));
                float off =
                    std::acos(std::clamp(glm::dot(d / dist, Vec3(set.spot[i])), -1.0f, 1.0f));
                if (off - angle > std::asin(std::min(1.0f, radius / dist))) continue;
            }
            Vec3 c(set.color[i]);
            float k = 1 - std::max(0.0f, dist - radius) / range;
            float weight = (c.x + c.y + c.z) * k * k;
            for (auto& slot : best) {
                if (slot.second < 0 || weight > slot.first) {
                    std::pair<float, int> put{weight, i};
                    // Shift the weaker ones down.
                    for (auto* q = &slot; q != best.data() + best.size(); ++q) std::swap(*q, put);
                    break;
                }
            }
        }
        Vec4 out(-1);
        for (int k = 0; k < kLightsPerObject; ++k) out[k] = static_cast<float>(best[k].second);
        return out;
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

    void Queue(engine::PrimitiveShape shape, const Mat4& model, Color color, Vec3 emission) {
        Instance i;
        if (MakeInstance(model, color, emission, i))
            batches[static_cast<size_t>(shape)].push_back(i);
    }

    // Draws and empties every shape's queue with the program in use.
    void DrawBatches() {
        for (size_t s = 0; s < kShapeCount; ++s) {
            std::vector<Instance>& list = batches[s];
            if (list.empty()) continue;
            DrawInstances(static_cast<engine::PrimitiveShape>(s), list.data(), list.size());
            list.clear();
        }
    }

    void DrawInstances(engine::PrimitiveShape shape, const Instance* first, size_t count) {
        size_t s = static_cast<size_t>(shape);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo[s]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), first,
                     GL_STREAM_DRAW);
        const GpuMesh& mesh = meshes.Get(shape);
        glBindVertexArray(mesh.vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, GlOffset(0),
                                static_cast<GLsizei>(count));
        ++stats->drawCalls;
    }

    void DrawQueued(bool unlit) {
        glUniform1i(U(meshProg, "uUnlit"), unlit ? 1 : 0);
        DrawBatches();
    }

    void SetUpInstancing() {
        for (size_t s = 0; s < kShapeCount; ++s) {
            glGenBuffers(1, &instanceVbo[s]);
            glBindVertexArray(meshes.Get(static_cast<engine::PrimitiveShape>(s)).vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo[s]);
            const GLsizei stride = sizeof(Instance);
            auto attrib = [&](GLuint loc, GLint n, size_t offset) {
                glEnableVertexAttribArray(loc);
                glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, GlOffset(offset));
                glVertexAttribDivisor(loc, 1);
            };
            for (GLuint c = 0; c < 4; ++c)
                attrib(2 + c, 4, offsetof(Instance, model) + c * sizeof(Vec4));
            attrib(6, 4, offsetof(Instance, color));
            attrib(7, 4, offsetof(Instance, emission));
            for (GLuint c = 0; c < 3; ++c)
                attrib(8 + c, 3, offsetof(Instance, normal) + c * 3 * sizeof(float));
            attrib(11, 4, offsetof(Instance, lights));
        }
        glBindVertexArray(0);
    }

    bool MakeShadowMap() {
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        GLint target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        if (!ok) {
            glDeleteFramebuffers(1, &shadowFbo);
            shadowFbo = 0;
        }
        return ok;
    }

    // Every mesh renderer's instance, worked out once a frame and shared by the cameras.
    struct Solid {
        engine::PrimitiveShape shape;
        int layer;
        Vec3 centre;
        float radius;
        Instance instance;
    };
    std::vector<Solid> solids;
    std::vector<const Solid*> seeThrough;

    void GatherSolids(const engine::World& world, const LightSet& lights) {
        solids.clear();
        for (engine::MeshRenderer* r : world.FindComponents<engine::MeshRenderer>()) {
            if (!r->Enabled()) continue;
            const engine::Material& m = r->material;
            Mat4 model = r->GetTransform().LocalToWorld();
            Solid s{r->shape, r->Object().Layer(), Vec3(model[3]), 0, {}};
            float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                    glm::length(Vec3(model[2]))});
            s.radius = meshes.Get(r->shape).radius * scale;
            if (!MakeInstance(model, m.MainColor(), Rgb(m.Emission()), s.instance)) continue;
            s.instance.lights = LampsFor(lights, s.centre, s.radius);
            solids.push_back(s);
        }
    }

    static bool SeeThrough(const Solid& s) { return s.instance.color.w < 0.999f; }

    // The camera whose view the sun's shadow map is fitted to: the largest perspective one.
    static const engine::Camera* ShadowCamera(const engine::World& world) {
        const engine::Camera* best = nullptr;
        float area = 0;
        for (engine::Camera* c : engine::Camera::InDrawOrder(world)) {
            float a = c->viewportRect.z * c->viewportRect.w;
            if (c->orthographic || a <= area) continue;
            best = c;
            area = a;
        }
        return best;
    }

    // Depth from the sun over a square in front of the camera; later cameras read it.
    void DrawShadowMap(const LightSet& lights, const engine::Camera* cam) {
        shadowOn = false;
        if (!lights.sun || !cam || !shadowFbo) return;
        const engine::Transform& t = cam->GetTransform();
        Vec3 fwd = t.Forward();
        Vec3 flat = glm::length(Vec3(fwd.x, 0, fwd.z)) > 1e-3f
                        ? glm::normalize(Vec3(fwd.x, 0, fwd.z))
                        : Vec3(0, 0, 1);
        Vec3 centre = t.Position() + flat * (kShadowReach * 0.6f);
        centre.y = 0;
        Vec3 dir = lights.sunDir;
        Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        Mat4 view = glm::lookAt(centre - dir * 80.0f, centre, up);
        // Whole texels only, so the edges of shadows stay still as the camera moves.
        float texel = 2 * kShadowReach / static_cast<float>(kShadowSize);
        Vec4 origin = view * Vec4(0, 0, 0, 1);
        Vec2 snap(std::fmod(origin.x, texel), std::fmod(origin.y, texel));
        view = glm::translate(Mat4(1), Vec3(-snap, 0)) * view;
        Mat4 proj =
            glm::ortho(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 1.0f, 200.0f);
        sunViewProj = proj * view;

        Vec4 planes[6];
        Planes(sunViewProj, planes);
        for (const Solid& s : solids) {
            if (SeeThrough(s) || !cam->SeesLayer(s.layer) || !Inside(planes, s)) continue;
            batches[static_cast<size_t>(s.shape)].push_back(s.instance);
        }
        GLint target = 0;  // the window's, or whatever the caller draws into
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(depthProg);
        glUniformMatrix4fv(U(depthProg, "uViewProj"), 1, GL_FALSE, glm::value_ptr(sunViewProj));
        DrawBatches();
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        shadowOn = true;
    }

    // A view's six planes (from the combined matrix), to skip what it cannot see.
    static void Planes(const Mat4& viewProj, Vec4 (&planes)[6]) {
        for (int i = 0; i < 3; ++i) {
            Vec4 row{viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]};
            Vec4 w{viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]};
            planes[2 * i] = w + row;
            planes[2 * i + 1] = w - row;
        }
        for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-8f);
    }
    static bool Inside(const Vec4 (&planes)[6], const Solid& s) {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), s.centre) + p.w < -s.radius) return false;
        return true;
    }

    void DrawCamera(const engine::World& world, const engine::Camera& cam, const LightSet& lights,
                    int width, int height) {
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
        const engine::SceneLighting* lighting = world.FindService<engine::SceneLighting>();
        static const engine::SceneLighting fallback;
        if (!lighting) lighting = &fallback;
        Color ambient = lighting->ambientColor;
        // Haze takes the horizon's colour; a map seen from above has none.
        Color haze = lighting->SkyHorizon();
        float density = cam.orthographic ? 0 : lighting->sky.GetFloat("_FogDensity", 0.012f);

        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(meshProg);
        glUniformMatrix4fv(U(meshProg, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3f(U(meshProg, "uAmbient"), ambient.r, ambient.g, ambient.b);
        glUniform3fv(U(meshProg, "uSunDir"), 1, glm::value_ptr(lights.sunDir));
        glUniform3fv(U(meshProg, "uSunColor"), 1, glm::value_ptr(lights.sunColor));
        glUniform3fv(U(meshProg, "uEye"), 1, glm::value_ptr(eye));
        glUniform4f(U(meshProg, "uFog"), haze.r, haze.g, haze.b, density);
        glUniform1f(U(meshProg, "uWet"),
                    std::clamp(lighting->sky.GetFloat("_Wetness"), 0.0f, 1.0f));
        glUniform1i(U(meshProg, "uShadows"), shadowOn ? 1 : 0);
        glUniformMatrix4fv(U(meshProg, "uSunViewProj"), 1, GL_FALSE, glm::value_ptr(sunViewProj));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glUniform1i(U(meshProg, "uShadowMap"), 1);
        glActiveTexture(GL_TEXTURE0);
        glUniform4fv(U(meshProg, "uLightPos"), kMaxLights, glm::value_ptr(lights.pos[0]));
        glUniform4fv(U(meshProg, "uLightColor"), kMaxLights, glm::value_ptr(lights.color[0]));
        glUniform4fv(U(meshProg, "uLightSpot"), kMaxLights, glm::value_ptr(lights.spot[0]));

        Vec4 planes[6];
        Planes(viewProj, planes);
        seeThrough.clear();
        for (const Solid& solid : solids) {
            if (!cam.SeesLayer(solid.layer) || !Inside(planes, solid)) continue;
            ++stats->meshes;
            if (SeeThrough(solid))
                seeThrough.push_back(&solid);
            else
                batches[static_cast<size_t>(solid.shape)].push_back(solid.instance);
        }
        DrawQueued(false);

        // See-through materials after the solid ones, farthest first, each run of one shape in
        // a single draw so the order holds.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        if (!seeThrough.empty()) {
            std::stable_sort(seeThrough.begin(), seeThrough.end(),
                             [&](const Solid* a, const Solid* b) {
                                 return glm::length(a->centre - eye) > glm::length(b->centre - eye);
                             });
            run.clear();
            for (size_t i = 0; i < seeThrough.size(); ++i) {
                run.push_back(seeThrough[i]->instance);
                if (i + 1 == seeThrough.size() ||
                    seeThrough[i + 1]->shape != seeThrough[i]->shape) {
                    DrawInstances(seeThrough[i]->shape, run.data(), run.size());
                    run.clear();
                }
            }
        }

        // Flat things with see-through edges.
        for (engine::SpriteRenderer* s : world.FindComponents<engine::SpriteRenderer>()) {
            if (!s->Enabled() || !cam.SeesLayer(s->Object().Layer())) continue;
            Mat4 model = glm::scale(s->GetTransform().LocalToWorld(), Vec3(s->size, 1));
            Queue(engine::PrimitiveShape::Quad, model, s->color, Vec3(0));
        }
        for (engine::VisualEffect* fx : world.FindComponents<engine::VisualEffect>()) {
            if (!fx->Enabled() || !fx->playing || !cam.SeesLayer(fx->Object().Layer())) continue;
            Mat4 model = glm::scale(fx->GetTransform().LocalToWorld(), Vec3(0.4f));
            Queue(engine::PrimitiveShape::Sphere, model, fx->color, Vec3(0));
        }
        DrawQueued(true);
        DrawParticles(world, cam, viewProj, view);
        if (!cam.orthographic) DrawRain(*lighting, eye, world.GetTime().unscaledTime, viewProj);
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
    }

    // Falling streaks in a box that moves with the eye, as many as the sky's "_Rain" asks
    // (drops per cubic metre); each drop loops on its own phase so no state is kept.
    void DrawRain(const engine::SceneLighting& lighting, Vec3 eye, double time,
                  const Mat4& viewProj) {
        float density = lighting.sky.GetFloat("_Rain");
        if (density <= 0) return;
        constexpr float kBox = 16, kHeight = 12, kFall = 11, kStreak = 0.45f;
        int drops = std::min(6000, static_cast<int>(density * kBox * kBox * kHeight * 4));
        particleData.clear();
        auto hash = [](uint32_t x) {
            x ^= x >> 16;
            x *= 0x7feb352dU;
            x ^= x >> 15;
            x *= 0x846ca68bU;
            x ^= x >> 16;
            return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
        };
        for (int i = 0; i < drops; ++i) {
            uint32_t k = static_cast<uint32_t>(i) * 3;
            // Whole-box cells keep each drop still in the world as the eye moves.
            float x = (hash(k) - 0.5f) * 2 * kBox, z = (hash(k + 1) - 0.5f) * 2 * kBox;
            x += eye.x - std::fmod(eye.x, 2 * kBox);
            z += eye.z - std::fmod(eye.z, 2 * kBox);
            if (x - eye.x > kBox) x -= 2 * kBox;
            if (x - eye.x < -kBox) x += 2 * kBox;
            if (z - eye.z > kBox) z -= 2 * kBox;
            if (z - eye.z < -kBox) z += 2 * kBox;
            float phase = static_cast<float>(std::fmod(time * kFall / kHeight + hash(k + 2), 1.0));
            float y = eye.y + kHeight * 0.5f - phase * kHeight;
            for (float dy : {0.0f, kStreak})
                particleData.insert(particleData.end(),
                                    {x, y + dy, z, 0, 0, 0, 0.75f, 0.8f, 0.9f, 0.45f});
        }
        glUseProgram(particleProg);
        glUniformMatrix4fv(U(particleProg, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData.size() * sizeof(float)),
                     particleData.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(particleData.size() / 10));
        ++stats->drawCalls;
        glUseProgram(meshProg);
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
    impl->depthProg = Program(kDepthVertex, kDepthFragment, error);
    if (!impl->meshProg || !impl->skyProg || !impl->particleProg || !impl->uiProg ||
        !impl->depthProg)
        return false;
    impl->MakeShadowMap();  // without one the sun lights everything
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

    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);  // our world is left-handed; drawing both faces spares a winding flip
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const engine::Camera* main = Impl::ShadowCamera(world);
    LightSet lights = Impl::Lights(world, main ? main->GetTransform().Position() : Vec3(0));
    d.GatherSolids(world, lights);
    d.DrawShadowMap(lights, main);
    glViewport(0, 0, width, height);
    for (engine::Camera* cam : engine::Camera::InDrawOrder(world))
        d.DrawCamera(world, *cam, lights, width, height);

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
