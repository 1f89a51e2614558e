// The first-person view of every vehicle template: from the driver's eyes, with the outside-only
// parts hidden and the cabin shown as the camera change does, the road ahead is in sight through
// the windscreen and the instruments sit below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/render/MeshAssets.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"

using namespace engine;
using namespace vehiclekit;
using game::CarDetailController;

namespace {

// Half extents of a shape's bounding box in its object's own space, before scale.
Vec3 HalfSize(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Cylinder:
        case PrimitiveShape::Capsule:
            return {0.5f, 1, 0.5f};
        case PrimitiveShape::Plane:
            return {5, 0, 5};
        case PrimitiveShape::Quad:
            return {0.5f, 0.5f, 0};
        default:
            return {0.5f, 0.5f, 0.5f};
    }
}

// Distances along the ray from `from` (unit `dir`) at which it crosses the object's box
// faces, or nothing when it misses. A ray that starts inside the box crosses only its exit.
std::optional<std::pair<float, float>> Crossing(const SceneObject& o, PrimitiveShape shape,
                                                Vec3 from, Vec3 dir, float reach) {
    const Transform& t = o.transform;
    const Vec3 a = t.InverseTransformPoint(from), b = t.InverseTransformPoint(from + dir * reach);
    const Vec3 d = b - a, h = HalfSize(shape);
    float enter = 0, exit = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (std::abs(a[i]) > h[i]) return std::nullopt;
            continue;
        }
        float t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return std::nullopt;
    }
    return std::make_pair(enter * reach, exit * reach);
}

// The same for a model: the nearest and farthest of its triangles the ray meets.
std::optional<std::pair<float, float>> Crossing(const SceneObject& o, const app::MeshAsset& m,
                                                Vec3 from, Vec3 dir, float reach) {
    const Transform& t = o.transform;
    const Vec3 a = t.InverseTransformPoint(from), b = t.InverseTransformPoint(from + dir * reach);
    const Vec3 d = b - a;
    std::optional<std::pair<float, float>> out;
    for (const app::MeshPrimitive& p : m.primitives)
        for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
            const Vec3 v0 = p.vertices[p.indices[i]].position;
            const Vec3 e1 = p.vertices[p.indices[i + 1]].position - v0;
            const Vec3 e2 = p.vertices[p.indices[i + 2]].position - v0;
            const Vec3 q = glm::cross(d, e2);
            const float det = glm::dot(e1, q);
            if (std::abs(det) < 1e-12f) continue;
            const Vec3 s = a - v0;
            const float u = glm::dot(s, q) / det;
            const Vec3 r = glm::cross(s, e1);
            const float v = glm::dot(d, r) / det;
            const float k = glm::dot(e2, r) / det;
            if (u < 0 || v < 0 || u + v > 1 || k < 0 || k > 1) continue;
            const float at = k * reach;
            out = out ? std::make_pair(std::min(out->first, at), std::max(out->second, at))
                      : std::make_pair(at, at);
        }
    return out;
}

TEST(FirstPersonTest, FromTheDriversEyesTheRoadAheadIsInSightOfEveryVehicle) {
    World world;
    SceneLoader& loader = world.Service<SceneManager>().Loader();
    loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
    const std::filesystem::path file = loader.DataFolder() / "scenes/vehicles.json";
    SceneBuild build = loader.LoadAdditive(file);
    ASSERT_TRUE(build.Ok()) << build.error;
    std::ifstream in(file);
    const Json scene = Json::parse(in);
    const float nearPlane = Camera{}.nearClipPlane;  // what the renderer clips at
    // A renderer naming a model is drawn as the model; the test looks at its triangles.
    app::MeshAssets models;
    models.SetFolder(loader.DataFolder(), nullptr);

    int vehicles = 0;
    for (const Json& entry : scene.at("templates")) {
        SceneObject* root = loader.Template(entry.at("name").get<std::string>());
        ASSERT_NE(root, nullptr);
        const VehicleController* car = root->GetComponent<VehicleController>();
        const CarDetailController* detail = root->GetComponent<CarDetailController>();
        if (!car || !detail) continue;
        // What first person hides: the outside-only parts.
        auto hidden = [&](const SceneObject& o) {
            for (const auto& h : detail->hFpsObjs)
                if (h && (&o == h.Get() || o.IsChildOf(*h))) return true;
            return false;
        };
        ++vehicles;
        const Transform& t = root->transform;
        const Vec3 eye = t.TransformPoint(car->firstPersonOffset);
        // Straight ahead, and down at the road 12 m ahead, over the bonnet and the instruments.
        const float pitches[] = {0, 5};
        for (float pitch : pitches) {
            const Vec3 dir = glm::normalize(t.TransformDirection(
                Vec3(0, -std::sin(glm::radians(pitch)), std::cos(glm::radians(pitch)))));
            for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
                if (hidden(r->Object())) continue;
                const app::MeshAsset* model = r->mesh.empty() ? nullptr : models.Find(r->mesh);
                auto cross = model ? Crossing(r->Object(), *model, eye, dir, 30)
                                   : Crossing(r->Object(), r->shape, eye, dir, 30);
                if (!cross) continue;
                // Faces nearer than the near plane are clipped away; the renderer draws both
                // sides of every other face, so any crossing beyond it hides the road.
                EXPECT_LT(cross->second, nearPlane)
                    << root->Name() << ": looking " << pitch << " degrees down from " << eye.x
                    << ", " << eye.y << ", " << eye.z << " the view meets " << r->Object().Name()
                    << " until " << cross->second << " m";
            }
        }
        // The instruments sit ahead of the eyes and below the line of sight, in the lower part
        // of a 60-degree view, where a glance down finds them.
        if (const SceneObject* gauges = root->FindChild("Interior/Gauges")) {
            const Vec3 to = t.InverseTransformDirection(gauges->transform.Position() - eye);
            EXPECT_GT(to.z, 0.3f) << root->Name() << ": the instruments are not ahead";
            const float down = glm::degrees(std::atan2(-to.y, to.z));
            EXPECT_GT(down, 6) << root->Name() << ": the instruments block the road";
            EXPECT_LT(down, 25) << root->Name() << ": the instruments are out of sight";
        } else {
            ADD_FAILURE() << root->Name() << " has no instruments in its cabin";
        }
        // Eyes above the wheels and under a head's height over the floor.
        EXPECT_GT(car->firstPersonOffset.y, 0.9f) << root->Name();
        EXPECT_LT(car->firstPersonOffset.y, 1.8f) << root->Name();
    }
    EXPECT_GT(vehicles, 0);
}

}  // namespace
