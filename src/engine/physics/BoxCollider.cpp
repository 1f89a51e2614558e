/*
 * Hands the box's full extents, unscaled, to the physics world as plain data.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

DS_REGISTER_COMPONENT(BoxCollider);

}  // namespace engine
