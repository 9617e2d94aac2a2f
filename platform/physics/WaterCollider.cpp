/*
 * Builds the water slab as a Bullet box from size, depth and scale, and digests the fields its
 * shape and origin depend on.
 */
#include "platform/physics/WaterCollider.h"

#include <cmath>

#include "platform/physics/BulletBridge.h"

namespace lakeside {

void WaterCollider::BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale) const {
    Vector3 half = glm::abs(Vector3(size.x, depth, size.y) * scale) * 0.5f;
    half = glm::max(half, Vector3(1e-4f));
    auto box = std::make_unique<btBoxShape>(physics_detail::ToBt(half));
    // Keeps the margin small against a thin slab: half.y 0.25 gives 0.025.
    box->setMargin(std::min(0.04f, half.y * 0.1f));
    out.shape = std::move(box);
}

size_t WaterCollider::ShapeDigest() const {
    size_t h = 4;
    for (float v : {size.x, size.y, depth, center.x, center.y, center.z}) h = Mix(h, v);
    return h;
}

}  // namespace lakeside
