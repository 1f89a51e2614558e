/*
 * Turns a camera's placement and lens settings into matrices, maps world points to screen pixels
 * and picks which cameras draw. WorldToScreenPoint goes through the same two matrix methods, so a
 * change to either moves its results too. Main and InDrawOrder search the world on each call and
 * skip disabled cameras.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/World.h"

namespace engine {

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Built from position and rotation only, so the object's scale does not distort the view.
    Mat4 placement = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    // Our forward is +Z; GL's view space looks down -Z.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(placement);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    if (aspect <= 0) aspect = 1;
    // A near plane of 0, or a far plane not beyond it, would make the projection degenerate.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, n, f);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    Vec2 origin{viewportRect.x * screenSize.x, viewportRect.y * screenSize.y};
    Vec2 size{viewportRect.z * screenSize.x, viewportRect.w * screenSize.y};
    Vec4 view = ViewMatrix() * Vec4(world, 1);
    Vec4 clip = ProjectionMatrix(size.y > 0 ? size.x / size.y : 1) * view;
    float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    Vec2 ndc{clip.x / w, clip.y / w};
    // A point on the axis has ndc (0, 0), which in a full 800 by 600 view lands at (400, 300).
    Vec2 fromBottom = origin + (ndc * 0.5f + 0.5f) * size;
    return {fromBottom.x, screenSize.y - fromBottom.y, -view.z};
}

Camera* Camera::Main(const World& world) {
    for (SceneObject* o : world.FindAllWithTag(kMainTag))
        for (Camera* c : o->GetComponents<Camera>())
            if (c->Enabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::InDrawOrder(const World& world) {
    std::vector<Camera*> out;
    for (Camera* c : world.FindComponents<Camera>())
        if (c->Enabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

DS_REGISTER_COMPONENT(Camera);

}  // namespace engine
