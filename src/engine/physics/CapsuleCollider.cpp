/*
 * Describes a capsule as plain data.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace engine {

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    // Radius 0.5 with height 0.6 gives 1.0, leaving just the two caps.
    s.height = std::max(height, 2 * radius);
    s.axis = std::clamp(direction, 0, 2);
    return s;
}

DS_REGISTER_COMPONENT(CapsuleCollider);

}  // namespace engine
