#pragma once
#include "platform/physics/Collider.h"

namespace lakeside {

// The water surface: a thin slab whose top face is the water level (the object's height
// plus center.y). A trigger by default, so bodies pass through while rays still hit it.
class WaterCollider : public Collider {
public:
    WaterCollider() { isTrigger = true; }

    Vector2 size{100, 100};  // extent along X and Z
    // Thickness below the surface: deep enough that a falling body cannot step over it in
    // one fixed step. Rays starting inside the slab do not hit it.
    float depth = 0.5f;

    void BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale) const override;
    size_t ShapeDigest() const override;
    Vector3 ShapeOrigin() const override { return center + Vector3(0, -depth * 0.5f, 0); }
};

}  // namespace lakeside
