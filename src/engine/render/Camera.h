#pragma once
// A camera looking along its object's forward axis. The main camera is the first active one
// tagged "MainCamera"; others (the minimap) draw into their own viewport, by depth.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class CameraClear { Sky, SolidColor, DepthOnly };

inline std::span<const EnumName> EnumNameTable(CameraClear*) {
    static const EnumName t[] = {{"Sky", 0}, {"SolidColor", 1}, {"DepthOnly", 2}};
    return t;
}

class Camera : public Component {
public:
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // x, y, width, height as fractions of the window, from its bottom left.
    Vec4 viewportRect{0, 0, 1, 1};
    float depth = 0;  // higher draws later, on top
    CameraClear clearFlags = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    int cullingMask = -1;  // bit per layer

    static constexpr const char* kMainTag = "MainCamera";

    // World to view (a right-handed view space looking down -Z, the way GL expects it).
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // A world point in pixels from the top left of a screen of `screenSize`, and its distance
    // in front of the camera as z (negative behind).
    Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
    bool SeesLayer(int layer) const { return (cullingMask >> layer) & 1; }

    static Camera* Main(const World& world);
    // Active, enabled cameras by depth, then creation order.
    static std::vector<Camera*> InDrawOrder(const World& world);

    static void Describe(Description<Camera>& d) {
        d.Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("viewportRect", &Camera::viewportRect)
            .Field("depth", &Camera::depth)
            .Field("clearFlags", &Camera::clearFlags)
            .Field("backgroundColor", &Camera::backgroundColor)
            .Field("cullingMask", &Camera::cullingMask);
    }
};

}  // namespace engine
