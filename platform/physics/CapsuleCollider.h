#pragma once
#include "platform/physics/Collider.h"

namespace lakeside {

// A capsule along one local axis; height is end to end, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = X, 1 = Y, 2 = Z

    void BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale) const override;
    size_t ShapeDigest() const override;
};

}  // namespace lakeside
