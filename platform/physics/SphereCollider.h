/*
 * Sphere-shaped collider whose radius grows with the largest axis of the scale it is given.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace lakeside {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    void BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale) const override;
    size_t ShapeDigest() const override;
};

}  // namespace lakeside
