#include "app/render/Renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

#include <time.h>

#include "app/render/Font.h"
#include "app/render/Frustum.h"
#include "app/render/Gl.h"
#include "app/render/KeyMap.h"
#include "app/render/Lighting.h"
#include "app/render/Meshes.h"
#include "app/render/Textures.h"
#include "app/render/WorldText.h"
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

constexpr int kShadowSize = 1024;
// Half the side of the square in front of the eye that the sun's shadow map covers.
constexpr float kShadowReach = 28;
// Objects larger than this are drawn after the rest: the ground and long streets, under
// everything else, so the depth test spares their hidden pixels.
constexpr float kHugeRadius = 40;
// Things smaller than this on screen (radius, pixels) are not drawn: they would be a speck in
// the haze. A map keeps smaller ones: its symbols are small.
constexpr float kSpeck = 1.5f, kMapSpeck = 0.75f;
// A thing whose radius on screen is under this many pixels is drawn with its far mesh, if it
// has one.
constexpr float kFarPixels = 32;
// An inset map is redrawn every this many frames.
constexpr uint64_t kMapFrames = 2;
// Haze starts this far from the eye (metres).
constexpr float kFogStart = 35;
// A map seen from above reads at any hour: its ambient light never drops below this.
constexpr float kMapLight = 0.55f;
// Casters smaller than this (radius, metres) leave no shadow worth its cost; wide flat things
// (the ground, a street's asphalt) shade nothing but what lies below them.
constexpr float kSmallCaster = 0.12f;
constexpr float kWideFlat = 10, kFlatHeight = 0.3f;

// Vertex attributes: 0 position, 1 normal, 2 texture coordinates; 3.. each instance's own.
// The instance: placement (3..6), colour (7), emission (8).
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iLamps;  // indices into the frame's lamps, -1 for none
uniform mat4 uViewProj;
uniform mat4 uSunViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vShadow;
out vec2 vUv;
flat out vec4 vColor;
flat out vec3 vEmission;
flat out ivec4 vLamps;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vUv = aUv;
    // The cofactors turn a normal as the inverse transpose does, up to a scale that the
    // fragment's normalize takes away.
    mat3 m = mat3(iModel);
    vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
    vColor = iColor;
    vEmission = iEmission.rgb;
    vLamps = ivec4(iLamps);
#ifdef SHADOWS
    vShadow = (uSunViewProj * w).xyz * 0.5 + 0.5;
#else
    vShadow = vec3(0.0);
#endif
    gl_Position = uViewProj * w;
})";

// Per pixel: a sky-to-ground ambient, the sun (with its shadow), the few lamps picked for the
// object, wet ground when it rains, haze with distance. What the frame's light lacks is compiled
// out, so a software rasteriser never runs what no pixel needs.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vShadow;
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vEmission;
flat in ivec4 vLamps;
out vec4 oColor;
uniform sampler2D uMainTex;  // white when the material has none
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSunDir;         // the way the sun shines
uniform vec3 uSunColor;
uniform sampler2DShadow uShadowMap;
uniform vec3 uEye;
uniform vec4 uFog;            // rgb: colour, w: density per metre past the fog's start
uniform float uFogStart;      // metres from the eye
uniform float uWet;
uniform vec4 uLampPos[32];    // w: range
uniform vec4 uLampColor[32];  // rgb: colour times intensity, w: cosine of a spot's half angle
uniform vec4 uLampAxis[32];   // a spot's axis; none for a point lamp
void main() {
    vec4 baseColour = vColor * texture(uMainTex, vUv);
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    if (dot(n, v) < 0.0) n = -n;  // both faces are drawn
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
#ifdef SUN
    float sunN = max(dot(n, -uSunDir), 0.0);
#ifdef SHADOWS
    sunN *= texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0) - 0.002));
#endif
    light += uSunColor * sunN;
#endif
#ifdef WET
    float wet = uWet * smoothstep(0.6, 0.95, n.y);
    baseColour.rgb *= 1.0 - 0.5 * wet;
    // The sky mirrored at a grazing look.
    float f = 1.0 - max(dot(n, v), 0.0);
    vec3 spec = uFog.rgb * wet * 0.35 * f * f * f;
#endif
#ifdef LAMPS
    for (int k = 0; k < 4; ++k) {
        int i = vLamps[k];
        if (i < 0) break;
        vec4 pr = uLampPos[i];
        vec4 cs = uLampColor[i];
        vec3 d = pr.xyz - vWorld;
        float d2 = max(dot(d, d), 1e-8);
        float inv = inversesqrt(d2);
        vec3 L = d * inv;
        // Windowed: full near the lamp, gone at its range.
        float att = clamp(1.0 - d2 / (pr.w * pr.w), 0.0, 1.0);
        att *= att;
        att *= smoothstep(cs.w, mix(cs.w, 1.0, 0.25), dot(-L, uLampAxis[i].xyz));
        light += cs.rgb * (att * max(dot(n, L), 0.0));
#ifdef WET
        vec3 h = normalize(v + L);
        spec += cs.rgb * (att * wet * 0.3 * pow(max(dot(n, h), 0.0), 40.0));
#endif
    }
#endif
    vec3 c = baseColour.rgb * light + vEmission;
#ifdef WET
    c += spec;
#endif
    float fog = 1.0 - exp2(-max(dist - uFogStart, 0.0) * uFog.w);
    oColor = vec4(mix(c, uFog.rgb, fog), baseColour.a);
})";

// Flat colour, tinting the picture if there is one: sprites and effects.
const char* kUnlitFragment = R"(
in vec2 vUv;
flat in vec4 vColor;
out vec4 oColor;
uniform sampler2D uMainTex;
void main() { oColor = vColor * texture(uMainTex, vUv); })";

// Depth from the sun, for the shadow map.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPos, 1.0); })";

const char* kDepthFragment = R"(
void main() {})";

// A picture onto the viewport, pixel for pixel: an inset map's between its redraws.
const char* kCopyVertex = R"(
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
})";

const char* kCopyFragment = R"(
out vec4 oColor;
uniform sampler2D uPicture;
uniform ivec2 uOrigin;  // the viewport's corner
void main() { oColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy) - uOrigin, 0); })";

// Drawn after the solid things, at the far plane: only pixels that nothing covers pay for it.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
})";

const char* kSkyFragment = R"(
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

const char* kParticleVertex = R"(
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

const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
uniform int uGlow;  // a lamp's halo: brightest in the middle
void main() {
    float r = length(vCorner);
    float soft = uGlow == 1 ? pow(max(1.0 - r, 0.0), 2.0) : 1.0 - smoothstep(0.5, 1.0, r);
    oColor = vec4(vColor.rgb, vColor.a * soft);
})";

const char* kUiVertex = R"(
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

const char* kUiFragment = R"(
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

// `defines` goes between the version line and the source ("#define SUN\n").
GLuint Compile(GLenum kind, const char* source, const std::string& defines, std::string* error) {
    std::string text = "#version 330 core\n" + defines + source;
    const char* src = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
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

GLuint Program(const char* vs, const char* fs, std::string* error,
               const std::string& defines = {}) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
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
    Vec4 lamps{-1};  // the lamps that reach it, by index into the frame's
};

constexpr size_t kShapeCount = 6;

// Mesh program variants, by what the frame's light needs.
enum Variant : int { kSun = 1, kShadows = 2, kWet = 4, kLamps = 8, kVariants = 16 };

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
    Vec4 color{1};
    Vec4 emission{0};
};

// A mesh renderer as the frame sees it, shared by its solids (which lie side by side in the
// frame's list, so a view tests its place, size and layer once for all of them): where it is,
// and what the frame reads of it once: its material's colour, emission and picture, and the
// lamps that reach it.
struct Look {
    const engine::MeshRenderer* renderer = nullptr;
    uint32_t first = 0, count = 0;  // its solids
    int layer = 0;
    Vec3 centre{0};
    float radius = 0;
    float halfHeight = 0;  // of its box, upright in the world
    bool mirrored = false;
    bool read = false;
    Color color;
    Vec3 emission{0};
    GLuint mainTex = 0;
    int lampSet = -1;
    Mat4 model{1};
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

struct Sprite {
    Mat4 model;
    Color color;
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
    Vec3 position;
    Vec3 axis;
    bool spot;
    float size;
    Vec3 color;
    int layer;
};

// While timing is on, adds this thread's processor time until it goes out of scope: wrapped
// round the GL calls that hand work to the GPU (draws, uploads, clears), whose work a software
// rasteriser does right there. Off, it costs nothing (a thread clock read is a system call).
class DriverClock {
public:
    DriverClock(RenderStats& stats, bool on)
        : stats_(on ? &stats : nullptr), start_(on ? ThreadSeconds() : 0) {}
    ~DriverClock() {
        if (!stats_) return;
        stats_->driverSeconds += ThreadSeconds() - start_;
        ++stats_->driverTimings;
    }
    DriverClock(const DriverClock&) = delete;
    DriverClock& operator=(const DriverClock&) = delete;

private:
    RenderStats* stats_;
    double start_;
};

uint32_t FloatKey(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;  // positive floats order as their bits
}

// Whether draws can name their first instance.
bool HasBaseInstance() {
    GLint major = 0, minor = 0, count = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major > 4 || (major == 4 && minor >= 2)) return true;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && std::string_view(name) == "GL_ARB_base_instance") return true;
    }
    return false;
}

}  // namespace

// An inset map's picture between redraws.
struct MapPicture {
    const engine::Camera* cam = nullptr;
    uint64_t camIndex = 0;  // with the address: the same camera, not a new one in its place
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
    uint64_t drawnAt = 0;  // the renderer's frame number (0: never)
    bool seen = false;     // drawn this frame
    bool failed = false;   // the GL could not make it at this size
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (color) glDeleteTextures(1, &color);
        fbo = depth = color = 0;
        drawnAt = 0;
    }
};

struct Renderer::Impl {
    Meshes meshes;
    Textures textures;
    Font font, bold;
    WorldText worldText;
    std::array<GLuint, kVariants> meshProgs{};
    GLuint unlitProg = 0, skyProg = 0, particleProg = 0, uiProg = 0, depthProg = 0, copyProg = 0;
    GLuint emptyVao = 0, particleVao = 0, particleVbo = 0, uiVao = 0, uiVbo = 0, whiteTex = 0;
    GLuint instanceVbo = 0;
    // Draws name their first instance (GL 4.2 or its extension), where allowed.
    bool baseInstanceSupported = false, baseInstance = false;
    // Two shadow maps: a frame reads the one drawn the frame before while it draws the other, so
    // it never waits for its own shadow pass to finish (a software rasteriser would).
    std::array<GLuint, 2> shadowFbo{}, shadowTex{};
    std::array<Mat4, 2> shadowViewProj{Mat4(1), Mat4(1)};
    std::array<bool, 2> shadowReady{};
    size_t shadowRead = 0;
    Vec3 shadowSunDir{0};
    std::vector<float> particleData;
    std::vector<Vec3> rainSeeds;  // each drop's place in its box and phase, all in [0, 1]
    std::vector<UiVertex> ui;
    GLuint uiTexture = 0;
    std::vector<GlyphQuad> glyphs;
    RenderStats* stats = nullptr;
    bool timeDriver = false;
    // Inset maps (orthographic cameras with their own background in part of the screen) are
    // redrawn every kMapFrames frames into a picture of their own, drawn onto the screen every
    // frame: a map of the town reads as well at half the rate, at half the cost.
    std::vector<MapPicture> maps;
    uint64_t frameNumber = 0;
    GLuint frameTarget = 0;
    Vec2 screen{1, 1};
    mutable std::map<std::pair<GLuint, std::string_view>, GLint> uniforms;

    // The frame's scene, gathered in one walk of the active objects.
    std::vector<Solid> solids;
    std::vector<Look> looks;  // a mesh renderer's, shared by its solids
    std::vector<Lamp> lamps;
    std::vector<Halo> halos;
    std::vector<Sprite> sprites, effects;
    std::vector<Emitter> emitters;
    std::vector<const engine::PostEffectVolume*> volumes;
    bool sun = false;
    Vec3 sunDir{0, -1, 0}, sunColor{0};
    float sunPower = 0;
    LampPicker picker;
    // Numbers for the (mesh, picture) pairs drawn, so a sort key can hold one. Kept across
    // frames: a pair keeps its number, and pairs are few.
    std::map<std::pair<const GpuMesh*, GLuint>, uint32_t> batchIds;
    bool shadowOn = false;
    Mat4 sunViewProj{1};

    // Scratch of a pass, kept to spare allocations.
    std::vector<std::pair<uint64_t, uint32_t>> order;
    std::vector<uint32_t> seeThrough;
    std::vector<Instance> instances;
    std::vector<Run> opaqueRuns, blendRuns, unlitRuns;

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
        for (MapPicture& m : maps) m.Release();
        for (GLuint f : shadowFbo)
            if (f) glDeleteFramebuffers(1, &f);
        for (GLuint t : shadowTex)
            if (t) glDeleteTextures(1, &t);
        for (GLuint p : meshProgs)
            if (p) glDeleteProgram(p);
        for (GLuint p : {unlitProg, skyProg, particleProg, uiProg, depthProg, copyProg})
            if (p) glDeleteProgram(p);
        for (GLuint b : {particleVbo, uiVbo, instanceVbo})
            if (b) glDeleteBuffers(1, &b);
        for (GLuint a : {emptyVao, particleVao, uiVao})
            if (a) glDeleteVertexArrays(1, &a);
        if (whiteTex) glDeleteTextures(1, &whiteTex);
    }

    bool MakePrograms(std::string* error) {
        for (int v = 0; v < kVariants; ++v) {
            std::string defines;
            if (v & kSun) defines += "#define SUN\n";
            if (v & kShadows) defines += "#define SHADOWS\n";
            if (v & kWet) defines += "#define WET\n";
            if (v & kLamps) defines += "#define LAMPS\n";
            meshProgs[static_cast<size_t>(v)] = Program(kMeshVertex, kMeshFragment, error, defines);
            if (!meshProgs[static_cast<size_t>(v)]) return false;
        }
        unlitProg = Program(kMeshVertex, kUnlitFragment, error);
        skyProg = Program(kSkyVertex, kSkyFragment, error);
        particleProg = Program(kParticleVertex, kParticleFragment, error);
        uiProg = Program(kUiVertex, kUiFragment, error);
        depthProg = Program(kDepthVertex, kDepthFragment, error);
        copyProg = Program(kCopyVertex, kCopyFragment, error);
        return unlitProg && skyProg && particleProg && uiProg && depthProg && copyProg;
    }

    // ---- The frame's scene

    void Gather(const engine::World& world) {
        solids.clear();
        looks.clear();
        lamps.clear();
        halos.clear();
        sprites.clear();
        effects.clear();
        emitters.clear();
        volumes.clear();
        sun = false;
        sunPower = 0;
        worldText.Clear();
        for (engine::SceneObject* root : world.Roots()) Walk(*root, Mat4(1));
    }

    // World placements worked out top down, once per object; inactive branches are skipped
    // whole (the catalogue's templates, hidden panels). Text under a canvas is the UI's.
    void Walk(const engine::SceneObject& o, const Mat4& parent, bool inCanvas = false) {
        if (!o.IsAlive() || !o.ActiveInHierarchy()) return;
        const engine::Transform& t = o.transform;
        glm::mat3 r = glm::mat3_cast(t.localRotation);
        Mat4 local(Vec4(r[0] * t.localScale.x, 0), Vec4(r[1] * t.localScale.y, 0),
                   Vec4(r[2] * t.localScale.z, 0), Vec4(t.localPosition, 1));
        Mat4 m = parent * local;
        const engine::TextLabel* label = nullptr;
        for (const auto& c : o.Components()) {
            if (!c->IsAlive()) continue;
            const engine::TypeInfo* type = &c->Type();
            if (type == &engine::TypeOf<engine::Canvas>()) inCanvas = true;
            if (type == &engine::TypeOf<engine::PostEffectVolume>()) {
                volumes.push_back(static_cast<const engine::PostEffectVolume*>(c.get()));
                continue;
            }
            if (!c->Enabled()) continue;
            if (type == &engine::TypeOf<engine::MeshRenderer>())
                AddSolid(static_cast<const engine::MeshRenderer&>(*c), o.Layer(), m);
            else if (type == &engine::TypeOf<engine::Light>())
                AddLight(static_cast<const engine::Light&>(*c), o.Layer(), m);
            else if (type == &engine::TypeOf<engine::SpriteRenderer>()) {
                const auto& s = static_cast<const engine::SpriteRenderer&>(*c);
                sprites.push_back({glm::scale(m, Vec3(s.size, 1)), s.color, o.Layer(),
                                   &meshes.Get(engine::PrimitiveShape::Quad),
                                   textures.Get(s.sprite)});
            } else if (type == &engine::TypeOf<engine::VisualEffect>()) {
                const auto& fx = static_cast<const engine::VisualEffect&>(*c);
                if (fx.playing) AddEffect(fx, o.Layer(), m);
            } else if (type == &engine::TypeOf<engine::ParticleEmitter>()) {
                emitters.push_back(
                    {static_cast<const engine::ParticleEmitter*>(c.get()), o.Layer()});
            } else if (type == &engine::TypeOf<engine::TextLabel>()) {
                label = static_cast<const engine::TextLabel*>(c.get());
            }
        }
        if (label && !inCanvas) worldText.Add(*label, o.Layer(), m);
        for (const engine::SceneObject* child : o.Children()) Walk(*child, m, inCanvas);
    }

    // A renderer's look, its solids after it.
    void AddSolid(const engine::MeshRenderer& r, int layer, const Mat4& m) {
        Look& look = looks.emplace_back();
        look.renderer = &r;
        look.first = static_cast<uint32_t>(solids.size());
        look.layer = layer;
        look.centre = Vec3(m[3]);
        look.mirrored = glm::determinant(glm::mat3(m)) < 0;
        look.model = m;
        PlaceSolids(r, m, look);
        look.count = static_cast<uint32_t>(solids.size()) - look.first;
    }

    void PlaceSolids(const engine::MeshRenderer& r, const Mat4& m, Look& look) {
        float scale =
            std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                                glm::dot(Vec3(m[2]), Vec3(m[2]))}));
        Solid s;
        s.look = static_cast<uint32_t>(looks.size() - 1);
        GpuAsset* asset = r.mesh.empty() ? nullptr : meshes.Asset(r.mesh, AttachInstances);
        if (asset) {
            look.radius = asset->radius * scale;
            if (!(look.radius > 0)) return;
            // A model keeps no box: its sphere stands in, so it is never taken for flat ground.
            look.halfHeight =
                asset->radius * (std::abs(m[0][1]) + std::abs(m[1][1]) + std::abs(m[2][1]));
            // Each primitive is a solid of its own, with its own colour and picture; both
            // meshes share the model's sphere, so the size that picks one is the same for both.
            auto add = [&](std::vector<GpuPrimitive>& primitives, Detail detail) {
                for (GpuPrimitive& p : primitives) {
                    s.mesh = &p.mesh;
                    s.primitive = &p;
                    s.detail = detail;
                    s.closed = !p.doubleSided;
                    solids.push_back(s);
                }
            };
            add(asset->primitives, asset->far.empty() ? Detail::Any : Detail::Near);
            add(asset->far, Detail::Far);
            return;
        }
        s.mesh = &meshes.Get(r.shape);
        look.radius = s.mesh->radius * scale;
        if (!(look.radius > 0)) return;  // scaled to nothing
        // Half the unit shape's size along each of its own axes.
        static const Vec3 kHalf[kShapeCount] = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
                                                {0.5f, 1, 0.5f},    {5, 0, 5},
                                                {0.5f, 0.5f, 0},    {0.5f, 1, 0.5f}};
        Vec3 e = kHalf[static_cast<size_t>(r.shape)];
        look.halfHeight =
            e.x * std::abs(m[0][1]) + e.y * std::abs(m[1][1]) + e.z * std::abs(m[2][1]);
        if (const GpuMesh* far = meshes.GetFar(r.shape)) {
            s.detail = Detail::Near;
            solids.push_back(s);
            s.mesh = far;
            s.detail = Detail::Far;
        }
        solids.push_back(s);
    }

    // A glow, or a flame when the effect is stretched: an outer capsule from the pipe to the
    // flame's tip round a brighter core a little more than half as long.
    void AddEffect(const engine::VisualEffect& fx, int layer, const Mat4& at) {
        const float size = std::max(fx.size, 0.01f);
        const float length = fx.stretchFloat.empty() ? 0 : fx.GetFloat(fx.stretchFloat);
        if (!std::isfinite(length) || std::abs(length) <= size) {
            effects.push_back({glm::scale(at, Vec3(size)), fx.color, layer,
                               &meshes.Get(engine::PrimitiveShape::Sphere), 0});
            return;
        }
        auto flame = [&](float len, float width, engine::Color colour) {
            // The capsule stands 2 tall along y: lay it along z with its end at the pipe.
            Mat4 m = glm::translate(at, Vec3(0, 0, len / 2));
            m = glm::rotate(m, glm::half_pi<float>(), Vec3(1, 0, 0));
            m = glm::scale(m, Vec3(width, std::abs(len) / 2, width));
            effects.push_back({m, colour, layer, &meshes.Get(engine::PrimitiveShape::Capsule), 0});
        };
        flame(length, size, fx.color);
        const engine::Color core{std::min(1.0f, fx.color.r + 0.5f),
                                 std::min(1.0f, fx.color.g + 0.4f), 1, fx.color.a};
        flame(length * 0.55f, size * 0.5f, core);
    }

    void AddLight(const engine::Light& l, int layer, const Mat4& m) {
        if (l.intensity <= 0) return;
        Vec3 colour = Rgb(l.color) * l.intensity;
        Vec3 axis = Vec3(m[2]);
        axis = glm::dot(axis, axis) > 1e-12f ? glm::normalize(axis) : Vec3(0, 0, 1);
        if (l.type == engine::LightType::Directional) {
            float power = colour.x + colour.y + colour.z;
            if (power <= sunPower) return;
            sunPower = power;
            sun = true;
            sunDir = axis;
            sunColor = colour;
            return;
        }
        if (l.range <= 0) return;
        Lamp lamp;
        lamp.position = Vec3(m[3]);
        lamp.axis = axis;
        lamp.color = colour;
        lamp.range = l.range;
        bool spot = l.type == engine::LightType::Spot;
        if (spot)
            lamp.cosHalfAngle =
                std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f));
        lamps.push_back(lamp);
        halos.push_back({lamp.position, axis, spot, std::clamp(l.range * 0.06f, 0.25f, 1.1f),
                         Rgb(l.color), layer});
    }

    // Colour, emission and picture, read only for what some view draws.
    void Fill(Solid& s) {
        if (s.filled) return;
        s.filled = true;
        // The renderer's material is read once a frame, for all of its model's primitives.
        Look& look = looks[s.look];
        if (!look.read) {
            const engine::Material& m = look.renderer->material;
            look.color = m.MainColor();
            look.emission = Rgb(m.Emission());
            static const std::string kMainTex = "_MainTex";
            look.mainTex = textures.Get(m.GetTexture(kMainTex));
            look.read = true;
        }
        Color c = look.color;
        Vec3 e = look.emission;
        GLuint mainTex = look.mainTex;
        s.texture = mainTex;
        if (GpuPrimitive* p = s.primitive) {
            // A model's primitives keep their own colours but for the two tied to the renderer.
            c = p->tint == MeshTint::Paint ? Mul(p->color, c) : p->color;
            e = p->tint == MeshTint::Emitter ? p->emission + e : p->emission;
            if (!p->textureLooked) {
                p->textureId = textures.Get(p->texture);
                p->textureLooked = true;
            }
            s.texture = p->textureId;
            if (!s.texture && p->tint == MeshTint::Paint) s.texture = mainTex;
        }
        s.color = {c.r, c.g, c.b, c.a};
        s.emission = Vec4(e, 0);
        s.seeThrough = c.a < 0.999f;
        if (GpuPrimitive* p = s.primitive) {
            if (p->batchTexture != s.texture || !p->batch) {
                p->batch = BatchOf(s.mesh, s.texture);
                p->batchTexture = s.texture;
            }
            s.batch = p->batch;
        } else {
            s.batch = BatchOf(s.mesh, s.texture);
        }
    }

    uint32_t BatchOf(const GpuMesh* mesh, GLuint texture) {
        auto [it, added] = batchIds.try_emplace({mesh, texture}, 0);
        if (added) it->second = static_cast<uint32_t>(batchIds.size());
        return it->second;
    }

    int LampSetOf(Solid& s) {
        if (s.lampSet < 0) {
            // A renderer's primitives share its place and size, so they share its lamps.
            Look& look = looks[s.look];
            if (look.lampSet < 0) look.lampSet = picker.SetFor(look.centre, look.radius);
            s.lampSet = look.lampSet;
        }
        return s.lampSet;
    }

    // The camera whose view the sun's shadow map and the lamps are fitted to: the largest
    // perspective one.
    static const engine::Camera* MainView(const std::vector<engine::Camera*>& cameras) {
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

    // ---- Drawing instances

    // The per-instance attributes come after the vertex's own. Points them into the frame's
    // instance buffer from instance `first` (the mesh's vertex array must be bound).
    void PointInstances(size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const GLsizei stride = sizeof(Instance);
        size_t base = first * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  GlOffset(base + offsetof(Instance, model) + c * sizeof(Vec4)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              GlOffset(base + offsetof(Instance, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              GlOffset(base + offsetof(Instance, emission)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                              GlOffset(base + offsetof(Instance, lamps)));
    }

    static void AttachInstances(GpuMesh& mesh) {
        glBindVertexArray(mesh.vao);
        for (GLuint loc = 3; loc <= 9; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
    }

    void SetUpInstancing() {
        baseInstanceSupported = HasBaseInstance();
        glGenBuffers(1, &instanceVbo);
        using S = engine::PrimitiveShape;
        for (S s : {S::Cube, S::Sphere, S::Cylinder, S::Plane, S::Quad, S::Capsule}) {
            AttachInstances(meshes.Get(s));
            if (GpuMesh* far = meshes.GetFar(s)) AttachInstances(*far);
        }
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

    void Upload() {
        DriverClock clock(*stats, timeDriver);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                     instances.data(), GL_STREAM_DRAW);
    }

    // What the runs drawn so far left set, so the next changes only what differs. Forgotten
    // before each list of runs: whatever came between may have set anything.
    struct RunState {
        GLenum faces = 0;  // 0 unknown, GL_NONE no culling, else the front face
        GLuint texture = 0, vao = 0;
    } runState;

    void ForgetRunState() {
        runState = {};
        glActiveTexture(GL_TEXTURE0);
    }

    // Draws one run; a list of runs starts with ForgetRunState().
    void DrawRun(const Run& run) {
        // Our world is left-handed and the view turns it into GL's right-handed space, so a face
        // wound counter-clockwise about its outward normal shows clockwise: that is its front.
        const GLenum faces = !run.cull ? GL_NONE : run.mirrored ? GL_CCW : GL_CW;
        if (faces != runState.faces) {
            if (faces == GL_NONE) {
                glDisable(GL_CULL_FACE);
            } else {
                if (runState.faces == 0 || runState.faces == GL_NONE) glEnable(GL_CULL_FACE);
                glFrontFace(faces);
            }
            runState.faces = faces;
        }
        const GpuMesh& mesh = *run.mesh;
        const GLuint texture = run.texture ? run.texture : textures.White();
        if (texture != runState.texture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            runState.texture = texture;
        }
        if (mesh.vao != runState.vao) {
            glBindVertexArray(mesh.vao);
            runState.vao = mesh.vao;
        }
        // With base instances the attributes point at the buffer's start once and for all and
        // the draw names the run's first instance: a draw then changes no vertex state but the
        // mesh, which a software rasteriser revalidates at every change.
        const size_t from = baseInstance ? 0 : run.first;
        if (mesh.instancesFrom != static_cast<int64_t>(from)) {
            PointInstances(from);
            mesh.instancesFrom = static_cast<int64_t>(from);
        }
        DriverClock clock(*stats, timeDriver);
        if (baseInstance)
            glDrawElementsInstancedBaseInstance(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT,
                                                GlOffset(0), static_cast<GLsizei>(run.count),
                                                static_cast<GLuint>(run.first));
        else
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, GlOffset(0),
                                    static_cast<GLsizei>(run.count));
        ++stats->drawCalls;
        stats->triangles += static_cast<int64_t>(mesh.indexCount / 3) * run.count;
    }

    // The frame's lamps, into the program in use.
    void UploadLamps(GLuint prog) {
        std::array<Vec4, LampPicker::kMaxLamps> pos{}, color{}, axis{};
        const std::vector<Lamp>& all = picker.Lamps();
        for (size_t i = 0; i < all.size(); ++i) {
            pos[i] = Vec4(all[i].position, all[i].range);
            color[i] = Vec4(all[i].color, all[i].cosHalfAngle);
            axis[i] = Vec4(all[i].Spot() ? all[i].axis : Vec3(0), 0);
        }
        auto n = static_cast<GLsizei>(LampPicker::kMaxLamps);
        glUniform4fv(U(prog, "uLampPos"), n, glm::value_ptr(pos[0]));
        glUniform4fv(U(prog, "uLampColor"), n, glm::value_ptr(color[0]));
        glUniform4fv(U(prog, "uLampAxis"), n, glm::value_ptr(axis[0]));
    }

    void UseProgram(GLuint prog) { glUseProgram(prog); }

    // Appends the instances in `order` as runs of one mesh and picture (any picture without
    // `byTexture`), those some lamp reaches apart, each with its lamps (none without `withLamps`).
    void MakeRuns(std::vector<Run>& runs, bool withLamps, bool byTexture = true, bool cull = true) {
        runs.clear();
        for (const auto& [key, index] : order) {
            const Solid& s = solids[index];
            const Look& look = looks[s.look];
            bool lit = withLamps && s.lampSet > 0;
            bool culls = cull && s.closed;
            if (runs.empty() || runs.back().mesh != s.mesh ||
                (byTexture && runs.back().texture != s.texture) || runs.back().lit != lit ||
                runs.back().cull != culls || (culls && runs.back().mirrored != look.mirrored)) {
                float near;
                uint32_t bits = static_cast<uint32_t>(key);
                std::memcpy(&near, &bits, sizeof near);
                runs.push_back(
                    {s.mesh, s.texture, lit, culls, look.mirrored, instances.size(), 0, near});
            }
            instances.push_back({look.model, s.color, s.emission, Vec4(-1)});
            Vec4& reach = instances.back().lamps;
            if (lit) {
                const LampSet& set = picker.Set(s.lampSet);
                for (int k = 0; k < set.count; ++k)
                    reach[k] = static_cast<float>(set.lamps[static_cast<size_t>(k)]);
            }
            ++runs.back().count;
        }
    }

    // ---- Passes

    bool MakeShadowMap() {
        GLint target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        bool ok = true;
        for (size_t i = 0; i < 2; ++i) {
            glGenTextures(1, &shadowTex[i]);
            glBindTexture(GL_TEXTURE_2D, shadowTex[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                         GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Outside the map is sunlit.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
            const float border[4] = {1, 1, 1, 1};
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glGenFramebuffers(1, &shadowFbo[i]);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex[i],
                                   0);
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
            ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        if (!ok) {
            for (GLuint& f : shadowFbo) {
                glDeleteFramebuffers(1, &f);
                f = 0;
            }
        }
        return ok;
    }

    // Depth from the sun over a square in front of the main view, of the solid things in it,
    // into the map the next frame reads. A frame with no map ready (the first with the sun, or
    // the sun turned) draws the one it reads itself.
    void DrawShadowMap(const engine::Camera* cam, GLint target) {
        shadowOn = false;
        if (!sun || !cam || !shadowFbo[0] || glm::dot(sunDir, shadowSunDir) < 0.9999f) {
            shadowReady = {false, false};
            shadowSunDir = sun ? sunDir : Vec3(0);
            if (!sun || !cam || !shadowFbo[0]) return;
        }
        size_t into = shadowReady[shadowRead] ? 1 - shadowRead : shadowRead;
        const engine::Transform& t = cam->GetTransform();
        shadowViewProj[into] =
            SunViewProjection(t.Position(), t.Forward(), sunDir, kShadowReach, kShadowSize);
        const Frustum frustum(shadowViewProj[into]);
        order.clear();
        for (const Look& look : looks) {
            if (look.count == 0) continue;
            if (look.radius < kSmallCaster ||
                (look.radius > kWideFlat && look.halfHeight < kFlatHeight))
                continue;
            if (!cam->SeesLayer(look.layer) || !frustum.Holds(look.centre, look.radius)) continue;
            for (uint32_t i = look.first; i < look.first + look.count; ++i) {
                Solid& s = solids[i];
                if (s.detail == Detail::Near) continue;
                Fill(s);
                if (s.seeThrough) continue;
                // Depth only: the picture does not matter.
                order.push_back({static_cast<uint64_t>(reinterpret_cast<uintptr_t>(s.mesh)), i});
            }
        }
        std::sort(order.begin(), order.end());
        instances.clear();
        MakeRuns(opaqueRuns, false, false);
        {
            DriverClock clock(*stats, timeDriver);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo[into]);
            glViewport(0, 0, kShadowSize, kShadowSize);
            glDisable(GL_SCISSOR_TEST);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        if (!opaqueRuns.empty()) {
            Upload();
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(2.0f, 4.0f);
            UseProgram(depthProg);
            glUniformMatrix4fv(U(depthProg, "uViewProj"), 1, GL_FALSE,
                               glm::value_ptr(shadowViewProj[into]));
            ForgetRunState();
            for (const Run& run : opaqueRuns) DrawRun(run);
            glDisable(GL_CULL_FACE);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        shadowReady[into] = true;
        sunViewProj = shadowViewProj[shadowRead];
        shadowOn = true;
    }

    // After the frame: the map drawn this frame is the one the next reads.
    void FlipShadowMaps() {
        if (shadowReady[1 - shadowRead]) shadowRead = 1 - shadowRead;
    }

    void DrawSky(const engine::Camera& cam, const Mat4& viewProj,
                 const engine::SceneLighting& lighting) {
        UseProgram(skyProg);
        Mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(U(skyProg, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        Vec3 eye = cam.GetTransform().Position(), fwd = cam.GetTransform().Forward();
        glUniform3fv(U(skyProg, "uCamPos"), 1, glm::value_ptr(eye));
        glUniform3fv(U(skyProg, "uForward"), 1, glm::value_ptr(fwd));
        glUniform1i(U(skyProg, "uOrtho"), cam.orthographic ? 1 : 0);
        Vec3 top = Rgb(lighting.SkyTop()), horizon = Rgb(lighting.SkyHorizon());
        glUniform3fv(U(skyProg, "uTop"), 1, glm::value_ptr(top));
        glUniform3fv(U(skyProg, "uHorizon"), 1, glm::value_ptr(horizon));
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        ++stats->drawCalls;
    }

    struct Viewport {
        int x, y, w, h;
    };
    static Viewport ViewportOf(const engine::Camera& cam, int width, int height) {
        const Vec4& r = cam.viewportRect;
        auto at = [](float f, int size) {
            return static_cast<int>(std::lround(f * static_cast<float>(size)));
        };
        return {at(r.x, width), at(r.y, height), at(r.z, width), at(r.w, height)};
    }
    // An orthographic camera with its own background in part of the screen.
    static bool InsetMap(const engine::Camera& cam, const Viewport& v, int width, int height) {
        bool ownBackground = cam.clearFlags == engine::CameraClear::SolidColor ||
                             cam.clearFlags == engine::CameraClear::Sky;
        return cam.orthographic && ownBackground && v.w > 0 && v.h > 0 &&
               (v.w < width || v.h < height);
    }

    // Before the views: the inset maps due a redraw, into their pictures, so that the frame's
    // target is drawn in one go (a software rasteriser starts a new batch of work at every
    // change of target).
    void RedrawMapPictures(const std::vector<engine::Camera*>& cameras,
                           const engine::SceneLighting& lighting, double time, int width,
                           int height) {
        for (const engine::Camera* cam : cameras) {
            Viewport v = ViewportOf(*cam, width, height);
            if (!InsetMap(*cam, v, width, height)) continue;
            MapPicture* p = PictureFor(*cam, v.w, v.h);
            if (!p || (p->drawnAt != 0 && frameNumber - p->drawnAt < kMapFrames)) continue;
            glBindFramebuffer(GL_FRAMEBUFFER, p->fbo);
            DrawView(*cam, lighting, time, 0, 0, v.w, v.h);
            p->drawnAt = frameNumber;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
    }

    void DrawCamera(const engine::Camera& cam, const engine::SceneLighting& lighting, double time,
                    int width, int height) {
        const Viewport v = ViewportOf(cam, width, height);
        if (v.w <= 0 || v.h <= 0) return;
        ++stats->cameras;
        MapPicture* p = InsetMap(cam, v, width, height) ? PictureFor(cam, v.w, v.h) : nullptr;
        if (!p || p->drawnAt == 0) {
            DrawView(cam, lighting, time, v.x, v.y, v.w, v.h);
            return;
        }
        // Drawn rather than blitted: a software rasteriser's blit saves and restores all its
        // state around a draw of its own.
        glViewport(v.x, v.y, v.w, v.h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, v.y, v.w, v.h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        {
            DriverClock clock(*stats, timeDriver);
            glClear(GL_DEPTH_BUFFER_BIT);  // as the map's own clear leaves it
            UseProgram(copyProg);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, p->color);
            glUniform1i(U(copyProg, "uPicture"), 0);
            glUniform2i(U(copyProg, "uOrigin"), v.x, v.y);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        ++stats->drawCalls;
        glDisable(GL_SCISSOR_TEST);
    }

    // The picture an inset map keeps, made or remade at this size; none if the GL cannot.
    MapPicture* PictureFor(const engine::Camera& cam, int w, int h) {
        MapPicture* p = nullptr;
        for (MapPicture& m : maps)
            if (m.cam == &cam && m.camIndex == cam.CreationIndex()) p = &m;
        if (!p) {
            maps.push_back({&cam, cam.CreationIndex()});
            p = &maps.back();
        }
        p->seen = true;
        if (p->w == w && p->h == h && (p->fbo || p->failed)) return p->fbo ? p : nullptr;
        p->Release();
        p->failed = false;
        p->w = w;
        p->h = h;
        glGenTextures(1, &p->color);
        glBindTexture(GL_TEXTURE_2D, p->color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenRenderbuffers(1, &p->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, p->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &p->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, p->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p->color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p->depth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
        if (!ok) {
            p->Release();
            p->failed = true;  // drawn straight to the screen, not tried again at this size
            return nullptr;
        }
        return p;
    }

    // After the cameras: pictures of maps no longer drawn go.
    void DropUnseenPictures() {
        for (MapPicture& m : maps)
            if (!m.seen) m.Release();
        std::erase_if(maps, [](const MapPicture& m) { return !m.seen; });
        for (MapPicture& m : maps) m.seen = false;
    }

    // One camera's view into the bound framebuffer's rectangle.
    void DrawView(const engine::Camera& cam, const engine::SceneLighting& lighting, double time,
                  int vx, int vy, int vw, int vh) {
        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        Mat4 view = cam.ViewMatrix();
        Mat4 viewProj =
            cam.ProjectionMatrix(static_cast<float>(vw) / static_cast<float>(vh)) * view;
        {
            DriverClock clock(*stats, timeDriver);
            if (cam.clearFlags == engine::CameraClear::SolidColor) {
                glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                             1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else {
                glClear(GL_DEPTH_BUFFER_BIT);
            }
        }
        Vec3 eye = cam.GetTransform().Position();
        bool ortho = cam.orthographic;
        // Pixels per metre at one metre away (a map: at any distance).
        Mat4 proj = cam.ProjectionMatrix(static_cast<float>(vw) / static_cast<float>(vh));
        float pixels = proj[1][1] * static_cast<float>(vh) * 0.5f;

        // What the camera sees: solid things near to far in runs of one mesh, picture and lamp set,
        // see-through ones far to near, then the flat unlit things.
        const Frustum frustum(viewProj);
        order.clear();
        seeThrough.clear();
        // Past this distance the haze (the shader's, below) leaves under 3 % of a thing.
        const float fogDensity = ortho ? 0 : lighting.sky.GetFloat("_FogDensity", 0.012f);
        const float hazedOut = fogDensity > 0 ? kFogStart + 3.5f / fogDensity : 1e30f;
        for (const Look& look : looks) {
            if (look.count == 0) continue;
            if (!cam.SeesLayer(look.layer) || !frustum.Holds(look.centre, look.radius)) continue;
            float across = ortho ? 1 : std::max(glm::length(look.centre - eye), 1e-3f);
            if (!ortho && across - look.radius > hazedOut) continue;
            float onScreen = look.radius * pixels / across;  // radius, pixels
            if (onScreen < (ortho ? kMapSpeck : kSpeck)) continue;
            // A map shows the plan of things: their far versions always do.
            bool far = ortho || onScreen < kFarPixels;
            float d = look.radius > kHugeRadius
                          ? 1e30f
                          : std::max(0.0f, glm::length(look.centre - eye) - look.radius);
            for (uint32_t i = look.first; i < look.first + look.count; ++i) {
                Solid& s = solids[i];
                if (s.detail != Detail::Any && far != (s.detail == Detail::Far)) continue;
                Fill(s);
                ++stats->meshes;
                if (!ortho) LampSetOf(s);
                if (s.seeThrough) {
                    seeThrough.push_back(i);
                    continue;
                }
                uint64_t key = (static_cast<uint64_t>(!ortho && s.lampSet > 0) << 63) |
                               (static_cast<uint64_t>(look.mirrored) << 62) |
                               (static_cast<uint64_t>(s.batch) << 32) | FloatKey(d);
                order.push_back({key, i});
            }
        }
        std::sort(order.begin(), order.end());
        instances.clear();
        MakeRuns(opaqueRuns, !ortho);
        // Runs nearest first, so the depth test spares what they hide.
        std::stable_sort(opaqueRuns.begin(), opaqueRuns.end(),
                         [](const Run& a, const Run& b) { return a.near < b.near; });
        std::stable_sort(seeThrough.begin(), seeThrough.end(), [&](uint32_t a, uint32_t b) {
            return glm::length(looks[solids[a].look].centre - eye) >
                   glm::length(looks[solids[b].look].centre - eye);
        });
        order.clear();
        for (uint32_t i : seeThrough) order.push_back({0, i});
        MakeRuns(blendRuns, !ortho, true, false);  // glass is seen from inside too
        unlitRuns.clear();
        for (const auto* list : {&sprites, &effects})
            for (const Sprite& sp : *list) {
                if (!cam.SeesLayer(sp.layer)) continue;
                if (unlitRuns.empty() || unlitRuns.back().mesh != sp.mesh ||
                    unlitRuns.back().texture != sp.texture)
                    unlitRuns.push_back(
                        {sp.mesh, sp.texture, false, false, false, instances.size(), 0, 0});
                instances.push_back(
                    {sp.model, {sp.color.r, sp.color.g, sp.color.b, sp.color.a}, Vec4(0)});
                ++unlitRuns.back().count;
            }
        if (!instances.empty()) Upload();

        float wet = ortho ? 0 : std::clamp(lighting.sky.GetFloat("_Wetness"), 0.0f, 1.0f);
        int variant =
            (sun ? kSun : 0) | (sun && shadowOn && !ortho ? kShadows : 0) | (wet > 0 ? kWet : 0);
        // Haze takes the horizon's colour; a map seen from above has none.
        Color haze = lighting.SkyHorizon();
        Color sky = lighting.AmbientSky(), ground = lighting.AmbientGround();
        if (ortho) {
            auto lift = [](Color c) {
                return Color{std::max(c.r, kMapLight), std::max(c.g, kMapLight),
                             std::max(c.b, kMapLight), c.a};
            };
            sky = lift(sky);
            ground = lift(ground);
        }

        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        GLuint bound = 0;
        // The variant for a run, its uniforms set when it changes.
        auto setUp = [&](bool lit) {
            GLuint prog = meshProgs[static_cast<size_t>(variant | (lit ? kLamps : 0))];
            if (prog == bound) return;
            bound = prog;
            UseProgram(prog);
            glUniformMatrix4fv(U(prog, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3f(U(prog, "uAmbientSky"), sky.r, sky.g, sky.b);
            glUniform3f(U(prog, "uAmbientGround"), ground.r, ground.g, ground.b);
            glUniform3fv(U(prog, "uSunDir"), 1, glm::value_ptr(sunDir));
            glUniform3fv(U(prog, "uSunColor"), 1, glm::value_ptr(sunColor));
            glUniform3fv(U(prog, "uEye"), 1, glm::value_ptr(eye));
            // exp2 in the shader: the density in natural units scaled.
            glUniform4f(U(prog, "uFog"), haze.r, haze.g, haze.b, fogDensity * 1.442695f);
            glUniform1f(U(prog, "uFogStart"), kFogStart);
            glUniform1f(U(prog, "uWet"), wet);
            glUniformMatrix4fv(U(prog, "uSunViewProj"), 1, GL_FALSE, glm::value_ptr(sunViewProj));
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowTex[shadowRead]);
            glUniform1i(U(prog, "uShadowMap"), 1);
            glActiveTexture(GL_TEXTURE0);
            glUniform1i(U(prog, "uMainTex"), 0);
            if (lit) UploadLamps(prog);
        };
        ForgetRunState();
        for (const Run& run : opaqueRuns) {
            setUp(run.lit);
            DrawRun(run);
        }
        glDisable(GL_CULL_FACE);
        if (cam.clearFlags == engine::CameraClear::Sky) DrawSky(cam, viewProj, lighting);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        bound = 0;  // the sky's program came between
        ForgetRunState();
        for (const Run& run : blendRuns) {
            setUp(run.lit);
            DrawRun(run);
        }
        worldText.Draw({viewProj, eye, cam.GetTransform().Forward(), ortho, cam.nearClipPlane,
                        pixels, cam.cullingMask},
                       font, bold, *stats);
        if (!unlitRuns.empty()) {
            UseProgram(unlitProg);
            glUniformMatrix4fv(U(unlitProg, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform1i(U(unlitProg, "uMainTex"), 0);
            ForgetRunState();
            for (const Run& run : unlitRuns) DrawRun(run);
        }
        DrawParticles(cam, viewProj, view);
        if (!ortho) {
            DrawHalos(cam, viewProj, view, eye, lighting);
            DrawRain(lighting, eye, time, viewProj);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
    }

    // The frame's particle data (ten floats a vertex), uploaded and drawn as `mode`.
    void DrawParticleData(GLenum mode) {
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        DriverClock clock(*stats, timeDriver);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData.size() * sizeof(float)),
                     particleData.data(), GL_STREAM_DRAW);
        glDrawArrays(mode, 0, static_cast<GLsizei>(particleData.size() / 10));
        ++stats->drawCalls;
    }

    void DrawBillboards(const Mat4& viewProj, const Mat4& view, bool glow) {
        // The camera's right and up in world space, from the rows of the view matrix.
        Vec3 right{view[0][0], view[1][0], view[2][0]};
        Vec3 up{view[0][1], view[1][1], view[2][1]};
        UseProgram(particleProg);
        glUniformMatrix4fv(U(particleProg, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(U(particleProg, "uRight"), 1, glm::value_ptr(right));
        glUniform3fv(U(particleProg, "uUp"), 1, glm::value_ptr(up));
        glUniform1i(U(particleProg, "uGlow"), glow ? 1 : 0);
        DrawParticleData(GL_TRIANGLES);
    }

    void DrawParticles(const engine::Camera& cam, const Mat4& viewProj, const Mat4& view) {
        particleData.clear();
        static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const Emitter& e : emitters) {
            if (!cam.SeesLayer(e.layer)) continue;
            for (const auto& p : e.emitter->Particles()) {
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
        if (!particleData.empty()) DrawBillboards(viewProj, view, false);
    }

    // A soft glow round each lit lamp near the eye, added to what is behind it: strong in the
    // dark, faint by day. A spot's glow shows only from in front of it.
    void DrawHalos(const engine::Camera& cam, const Mat4& viewProj, const Mat4& view, Vec3 eye,
                   const engine::SceneLighting& lighting) {
        Color amb = lighting.AmbientSky();
        float day = std::clamp((amb.r + amb.g + amb.b) / 3 + (sun ? sunPower / 3 : 0), 0.0f, 1.0f);
        float strength = 0.9f - 0.75f * day;
        particleData.clear();
        static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const Halo& h : halos) {
            if (!cam.SeesLayer(h.layer)) continue;
            Vec3 toEye = eye - h.position;
            float dist = glm::length(toEye);
            if (dist > 90 || dist < 1e-3f) continue;
            float facing = h.spot ? std::max(0.0f, glm::dot(h.axis, toEye / dist)) : 1;
            float alpha = strength * std::sqrt(facing);
            if (alpha < 0.02f) continue;
            // Pulled a little toward the eye, so the lamp's own body does not cut it in half.
            Vec3 p = h.position + toEye / dist * std::min(0.3f, dist * 0.5f);
            for (const auto& c : corners)
                particleData.insert(particleData.end(), {p.x, p.y, p.z, c[0], c[1], h.size * 2,
                                                         h.color.x, h.color.y, h.color.z, alpha});
        }
        if (particleData.empty()) return;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        DrawBillboards(viewProj, view, true);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Falling streaks in a box that moves with the eye, as many as the sky's "_Rain" asks
    // (drops per cubic metre); each drop loops on its own phase so no state is kept.
    void DrawRain(const engine::SceneLighting& lighting, Vec3 eye, double time,
                  const Mat4& viewProj) {
        float density = lighting.sky.GetFloat("_Rain");
        if (density <= 0) return;
        constexpr float kBox = 16, kHeight = 12, kFall = 11, kStreak = 0.55f;
        int drops = std::min(6000, static_cast<int>(density * kBox * kBox * kHeight * 4));
        // A drop's place in its box and its phase in the fall are its own for good: drawn once.
        if (rainSeeds.size() < static_cast<size_t>(drops)) {
            auto hash = [](uint32_t x) {
                x ^= x >> 16;
                x *= 0x7feb352dU;
                x ^= x >> 15;
                x *= 0x846ca68bU;
                x ^= x >> 16;
                return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
            };
            for (auto i = static_cast<uint32_t>(rainSeeds.size()); i < static_cast<uint32_t>(drops);
                 ++i)
                rainSeeds.push_back({hash(i * 3), hash(i * 3 + 1), hash(i * 3 + 2)});
        }
        // Whole-box cells keep each drop still in the world as the eye moves.
        const float cellX = eye.x - std::fmod(eye.x, 2 * kBox);
        const float cellZ = eye.z - std::fmod(eye.z, 2 * kBox);
        const double fallen = time * kFall / kHeight;
        const auto fall = static_cast<float>(fallen - std::floor(fallen));
        constexpr size_t kFloats = 10;  // a vertex's
        particleData.resize(static_cast<size_t>(drops) * 2 * kFloats);
        float* out = particleData.data();
        for (int i = 0; i < drops; ++i) {
            const Vec3& seed = rainSeeds[static_cast<size_t>(i)];
            float x = (seed.x - 0.5f) * 2 * kBox + cellX, z = (seed.y - 0.5f) * 2 * kBox + cellZ;
            if (x - eye.x > kBox) x -= 2 * kBox;
            if (x - eye.x < -kBox) x += 2 * kBox;
            if (z - eye.z > kBox) z -= 2 * kBox;
            if (z - eye.z < -kBox) z += 2 * kBox;
            float phase = fall + seed.z;
            phase -= std::floor(phase);
            float y = eye.y + kHeight * 0.5f - phase * kHeight;
            // A streak leans a little with the wind.
            for (float dy : {0.0f, kStreak}) {
                const float v[kFloats] = {
                    x + dy * 0.08f, y + dy, z, 0, 0, 0, 0.8f, 0.85f, 0.95f, dy > 0 ? 0.05f : 0.5f};
                out = std::copy_n(v, kFloats, out);
            }
        }
        UseProgram(particleProg);
        glUniformMatrix4fv(U(particleProg, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(U(particleProg, "uGlow"), 0);
        DrawParticleData(GL_LINES);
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
        DriverClock clock(*stats, timeDriver);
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

    // The UI in draw order, each widget with its canvas's scale.
    std::vector<std::pair<engine::SceneObject*, float>> uiOrder;

    void GatherUi(const engine::World& world) {
        uiOrder.clear();
        for (engine::Canvas* canvas : engine::CanvasesInDrawOrder(world)) {
            float k = canvas->ScaleFactor(screen);
            for (engine::SceneObject* o : engine::UiDrawOrder(*canvas)) uiOrder.push_back({o, k});
        }
    }

    static Color ImageColour(const engine::SceneObject& o, const engine::Image& img) {
        Color c = img.color;
        if (auto* b = o.GetComponent<engine::Button>(); b && b->Enabled()) c = Mul(c, b->Tint());
        return c;
    }

    // The last widget that hides the whole screen (an opaque, square-cornered plain image over
    // all of it): nothing drawn before it can show. uiOrder.size() when there is none.
    size_t CoveringWidget() const {
        for (size_t i = uiOrder.size(); i-- > 0;) {
            const engine::SceneObject& o = *uiOrder[i].first;
            auto* img = o.GetComponent<engine::Image>();
            if (!img || !img->Enabled() || !img->sprite.empty()) continue;
            if (img->rounded && img->cornerRadius > 0) continue;
            if (ImageColour(o, *img).a < 0.999f) continue;
            ScreenRect r = engine::ScreenRectOf(o, screen);
            if (r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= screen.x - 0.5f &&
                r.y + r.height >= screen.y - 0.5f)
                return i;
        }
        return uiOrder.size();
    }

    void DrawUi(size_t from) {
        for (size_t i = from; i < uiOrder.size(); ++i) {
            engine::SceneObject* o = uiOrder[i].first;
            float k = uiOrder[i].second;
            bool drew = false;
            ScreenRect r = engine::ScreenRectOf(*o, screen);
            if (auto* img = o->GetComponent<engine::Image>(); img && img->Enabled()) {
                Color c = ImageColour(*o, *img);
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

    void DrawPost() {
        std::stable_sort(volumes.begin(), volumes.end(),
                         [](auto* a, auto* b) { return a->priority < b->priority; });
        for (const engine::PostEffectVolume* v : volumes) {
            Color c = v->tint;
            c.a *= v->EffectiveWeight();
            // A volume the player is not in tints nothing: no pass over the whole screen.
            if (c.a >= 1.0f / 512) Rect({0, 0, screen.x, screen.y}, c, 0);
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
    if (!impl->MakePrograms(error)) return false;
    GLuint textProg = Program(WorldText::kVertexShader, WorldText::kFragmentShader, error);
    if (!textProg) return false;
    impl->worldText.SetUp(textProg);
    impl->MakeShadowMap();  // without one the sun lights everything
    impl->meshes.Build();
    impl->SetUpInstancing();
    impl->baseInstance = useBaseInstance_ && impl->baseInstanceSupported;
    impl->timeDriver = timeDriver_;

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

void Renderer::SetBaseInstance(bool allowed) {
    useBaseInstance_ = allowed;
    if (impl_) impl_->baseInstance = allowed && impl_->baseInstanceSupported;
}

void Renderer::SetDriverTiming(bool on) {
    timeDriver_ = on;
    if (impl_) impl_->timeDriver = on;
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
    GLint target = 0;  // the window's, or whatever the caller draws into
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);  // models' runs turn it on for themselves
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    d.GatherUi(world);
    size_t from = d.CoveringWidget();
    if (from == d.uiOrder.size()) {
        d.Gather(world);
        // Under a screen-filling panel the 3D world is not drawn at all.
        from = 0;
        const engine::SceneLighting* lighting = world.FindService<engine::SceneLighting>();
        static const engine::SceneLighting fallback;  // a world that never set its sky
        if (!lighting) lighting = &fallback;
        // Looked up once: finding the cameras walks every object of the world.
        const std::vector<engine::Camera*> cameras = engine::Camera::InDrawOrder(world);
        const engine::Camera* main = Impl::MainView(cameras);
        d.picker.Reset(d.lamps, main ? main->GetTransform().Position() : Vec3(0));
        d.DrawShadowMap(main, target);
        glViewport(0, 0, width, height);
        double time = world.GetTime().unscaledTime;
        ++d.frameNumber;
        d.frameTarget = static_cast<GLuint>(target);
        d.RedrawMapPictures(cameras, *lighting, time, width, height);
        for (engine::Camera* cam : cameras) d.DrawCamera(*cam, *lighting, time, width, height);
        d.DropUnseenPictures();
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        d.uiTexture = 0;
        d.DrawPost();
        d.FlipShadowMaps();
    } else {
        d.shadowReady = {false, false};  // the world moved on unseen: its maps are old
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        d.uiTexture = 0;
    }
    d.DrawUi(from);
    if (help_) d.DrawHelp();
    d.Flush();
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
