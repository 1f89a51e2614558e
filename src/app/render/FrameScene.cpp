#include "app/render/FrameScene.h"

#include <algorithm>
#include <cmath>

#include "app/render/SceneAssets.h"
#include "app/render/WorldText.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/PostEffectVolume.h"
#include "engine/render/VisualEffect.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/TextLabel.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace app {

using engine::Color;
using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {
constexpr size_t kShapeCount = 6;
}  // namespace

void FrameScene::Gather(const engine::World& world, const SceneAssets& assets, WorldText& text) {
    assets_ = &assets;
    text_ = &text;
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
    text.Clear();
    for (engine::SceneObject* root : world.Roots()) Walk(*root, Mat4(1), false);
}

// World placements worked out top down, once per object; inactive branches are skipped whole
// (the catalogue's templates, hidden panels). Text under a canvas is the UI's.
void FrameScene::Walk(const engine::SceneObject& o, const Mat4& parent, bool inCanvas) {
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
                               &assets_->Shape(engine::PrimitiveShape::Quad),
                               assets_->Picture(s.sprite)});
        } else if (type == &engine::TypeOf<engine::VisualEffect>()) {
            const auto& fx = static_cast<const engine::VisualEffect&>(*c);
            if (fx.playing) AddEffect(fx, o.Layer(), m);
        } else if (type == &engine::TypeOf<engine::ParticleEmitter>()) {
            emitters.push_back({static_cast<const engine::ParticleEmitter*>(c.get()), o.Layer()});
        } else if (type == &engine::TypeOf<engine::TextLabel>()) {
            label = static_cast<const engine::TextLabel*>(c.get());
        }
    }
    if (label && !inCanvas) text_->Add(*label, o.Layer(), m);
    for (const engine::SceneObject* child : o.Children()) Walk(*child, m, inCanvas);
}

// A renderer's look, its solids after it.
void FrameScene::AddSolid(const engine::MeshRenderer& r, int layer, const Mat4& m) {
    Look& look = looks.emplace_back();
    look.renderer = &r;
    look.first = static_cast<uint32_t>(solids.size());
    look.layer = layer;
    look.centre = Vec3(m[3]);
    look.mirrored = glm::determinant(glm::mat3(m)) < 0;
    look.model = m;
    // Its material's picture is looked up here, not when a view first reads it, so that the
    // walk finds every name it needs loaded.
    if (!r.material.textures.empty())
        look.mainTex = assets_->Picture(r.material.GetTexture(SceneAssets::MainTexture()));
    PlaceSolids(r, m, look);
    look.count = static_cast<uint32_t>(solids.size()) - look.first;
}

void FrameScene::PlaceSolids(const engine::MeshRenderer& r, const Mat4& m, Look& look) {
    float scale =
        std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                            glm::dot(Vec3(m[2]), Vec3(m[2]))}));
    Solid s;
    s.look = static_cast<uint32_t>(looks.size() - 1);
    GpuAsset* asset = r.mesh.empty() ? nullptr : assets_->Model(r.mesh);
    if (asset) {
        look.radius = asset->radius * scale;
        if (!(look.radius > 0)) return;
        // A model keeps no box: its sphere stands in, so it is never taken for flat ground.
        look.halfHeight =
            asset->radius * (std::abs(m[0][1]) + std::abs(m[1][1]) + std::abs(m[2][1]));
        // Each primitive is a solid of its own, with its own colour and picture; both meshes
        // share the model's sphere, so the size that picks one is the same for both.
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
    s.mesh = &assets_->Shape(r.shape);
    look.radius = s.mesh->radius * scale;
    if (!(look.radius > 0)) return;  // scaled to nothing
    // Half the unit shape's size along each of its own axes.
    static const Vec3 kHalf[kShapeCount] = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
                                            {0.5f, 1, 0.5f},    {5, 0, 5},
                                            {0.5f, 0.5f, 0},    {0.5f, 1, 0.5f}};
    Vec3 e = kHalf[static_cast<size_t>(r.shape)];
    look.halfHeight = e.x * std::abs(m[0][1]) + e.y * std::abs(m[1][1]) + e.z * std::abs(m[2][1]);
    if (const GpuMesh* far = assets_->FarShape(r.shape)) {
        s.detail = Detail::Near;
        solids.push_back(s);
        s.mesh = far;
        s.detail = Detail::Far;
    }
    solids.push_back(s);
}

// A glow, or a flame when the effect is stretched: an outer capsule from the pipe to the
// flame's tip round a brighter core a little more than half as long.
void FrameScene::AddEffect(const engine::VisualEffect& fx, int layer, const Mat4& at) {
    const float size = std::max(fx.size, 0.01f);
    const float length = fx.stretchFloat.empty() ? 0 : fx.GetFloat(fx.stretchFloat);
    if (!std::isfinite(length) || std::abs(length) <= size) {
        effects.push_back({glm::scale(at, Vec3(size)), fx.color, layer,
                           &assets_->Shape(engine::PrimitiveShape::Sphere), 0});
        return;
    }
    auto flame = [&](float len, float width, engine::Color colour) {
        // The capsule stands 2 tall along y: lay it along z with its end at the pipe.
        Mat4 m = glm::translate(at, Vec3(0, 0, len / 2));
        m = glm::rotate(m, glm::half_pi<float>(), Vec3(1, 0, 0));
        m = glm::scale(m, Vec3(width, std::abs(len) / 2, width));
        effects.push_back({m, colour, layer, &assets_->Shape(engine::PrimitiveShape::Capsule), 0});
    };
    flame(length, size, fx.color);
    const engine::Color core{std::min(1.0f, fx.color.r + 0.5f), std::min(1.0f, fx.color.g + 0.4f),
                             1, fx.color.a};
    flame(length * 0.55f, size * 0.5f, core);
}

void FrameScene::AddLight(const engine::Light& l, int layer, const Mat4& m) {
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
        lamp.cosHalfAngle = std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f));
    lamps.push_back(lamp);
    halos.push_back(
        {lamp.position, axis, spot, std::clamp(l.range * 0.06f, 0.25f, 1.1f), Rgb(l.color), layer});
}

void FrameScene::Fill(Solid& s) {
    if (s.filled) return;
    s.filled = true;
    // The renderer's material is read once a frame, for all of its model's primitives.
    Look& look = looks[s.look];
    if (!look.read) {
        const engine::Material& m = look.renderer->material;
        look.color = m.MainColor();
        look.emission = Rgb(m.Emission());
        look.opacity = m.GetFloat("_Opacity", 1);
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
            p->textureId = assets_->Picture(p->texture);
            p->textureLooked = true;
        }
        s.texture = p->textureId;
        if (!s.texture && p->tint == MeshTint::Paint) s.texture = mainTex;
    }
    s.color = {c.r, c.g, c.b, c.a * look.opacity};
    s.emission = Vec4(e, 0);
    s.seeThrough = s.color.w < 0.999f;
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

uint32_t FrameScene::BatchOf(const GpuMesh* mesh, GLuint texture) {
    auto [it, added] = batchIds_.try_emplace({mesh, texture}, 0);
    if (added) it->second = static_cast<uint32_t>(batchIds_.size());
    return it->second;
}

int FrameScene::LampSetOf(Solid& s) {
    if (s.lampSet < 0) {
        // A renderer's primitives share its place and size, so they share its lamps.
        Look& look = looks[s.look];
        if (look.lampSet < 0) look.lampSet = picker.SetFor(look.centre, look.radius);
        s.lampSet = look.lampSet;
    }
    return s.lampSet;
}

}  // namespace app
