/*
 * Turns the radius and scale into a Bullet sphere and digests its fields.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/physics/BulletBridge.h"

namespace lakeside {

void SphereCollider::BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale) const {
    Vector3 s = glm::abs(scale);
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5.
    float r = std::fabs(radius) * std::max(s.x, std::max(s.y, s.z));
    out.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
}

size_t SphereCollider::ShapeDigest() const {
    size_t h = 2;
    for (float v : {radius, center.x, center.y, center.z}) h = Mix(h, v);
    return h;
}

}  // namespace lakeside
