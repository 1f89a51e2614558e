#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis along the object's own space: 0 x, 1 y, 2 z

    ColliderShape Shape() const override;

    static void Describe(Description<CapsuleCollider>& d) {
        DescribeCollider(d);
        d.Field("radius", &CapsuleCollider::radius)
            .Field("height", &CapsuleCollider::height)
            .Field("direction", &CapsuleCollider::direction);
    }
};

}  // namespace engine
