#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/physics/BulletBridge.h"

namespace lakeside {

void BoxCollider::BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale) const {
    Vector3 half = glm::abs(size * scale) * 0.5f;
    half = glm::max(half, Vector3(1e-4f));
    auto box = std::make_unique<btBoxShape>(physics_detail::ToBt(half));
    // Bullet's default margin would round off small boxes like floats and hooks.
    box->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.1f));
    out.shape = std::move(box);
}

size_t BoxCollider::ShapeDigest() const {
    size_t h = 1;
    for (float v : {size.x, size.y, size.z, center.x, center.y, center.z}) h = Mix(h, v);
    return h;
}

}  // namespace lakeside
