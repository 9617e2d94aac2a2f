/*
 * A box given by its full edge lengths, built as a Bullet box and digested for changes.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace lakeside {

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};

    void BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale) const override;
    size_t ShapeDigest() const override;
};

}  // namespace lakeside
