/*
 * Turns a capsule's radius, height and direction into a Bullet capsule along the matching axis,
 * and digests the same fields together with the centre.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/physics/BulletBridge.h"

namespace lakeside {

void CapsuleCollider::BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale) const {
    Vector3 s = glm::abs(scale);
    int axis = (direction >= 0 && direction <= 2) ? direction : 1;
    float along = s[axis];
    // The section stays round, so the larger cross scale wins: scale (1, 2, 3) along Y gives
    // across 3.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // With radius 0.5, height 2 and unit scale, r is 0.5 and the straight part 1.
    float r = std::max(std::fabs(radius) * across, 1e-4f);
    // Bullet's height is the straight part between the caps.
    float straight = std::max(std::fabs(height) * along - 2 * r, 0.0f);
    if (axis == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, straight);
    else if (axis == 2)
        out.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
    else
        out.shape = std::make_unique<btCapsuleShape>(r, straight);
}

size_t CapsuleCollider::ShapeDigest() const {
    size_t h = 3;
    for (float v : {radius, height, static_cast<float>(direction), center.x, center.y, center.z}) h = Mix(h, v);
    return h;
}

}  // namespace lakeside
