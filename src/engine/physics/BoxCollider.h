#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // full extents in the object's own space

    ColliderShape Shape() const override;

    static void Describe(Description<BoxCollider>& d) {
        DescribeCollider(d);
        d.Field("size", &BoxCollider::size);
    }
};

}  // namespace engine
