/*
 * A collider whose one field of its own, the radius, is described after the shared collider
 * fields.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ColliderShape Shape() const override;

    static void Describe(Description<SphereCollider>& d) {
        DescribeCollider(d);
        d.Field("radius", &SphereCollider::radius);
    }
};

}  // namespace engine
