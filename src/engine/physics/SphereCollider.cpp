/*
 * Hands the radius on unscaled; the scale is applied when the shape is built.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

DS_REGISTER_COMPONENT(SphereCollider);

}  // namespace engine
