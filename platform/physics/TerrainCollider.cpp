/*
 * Stores a checked grid of heights, samples it and builds a Bullet height field from it.
 * SetHeights replaces the grid as a whole and raises version_, which ShapeDigest mixes in place of
 * the heights themselves. BuildShape and ShapeOrigin must agree on the grid's extent, since one
 * gives the shape and the other where its centre lies.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/engine/Log.h"
#include "platform/physics/BulletBridge.h"

namespace lakeside {

bool TerrainCollider::SetHeights(int samplesX, int samplesZ, std::vector<float> heights) {
    // The product is taken in size_t, so large sample counts do not overflow int. All checks come
    // before the first assignment, which is how a refused grid leaves the old one whole.
    if (samplesX < 2 || samplesZ < 2 || heights.size() != static_cast<size_t>(samplesX) * samplesZ) {
        Log::Error("terrain '{}': a {}x{} grid needs {} heights, got {}", name, samplesX, samplesZ,
                   static_cast<long long>(samplesX) * samplesZ, heights.size());
        return false;
    }
    for (float h : heights)
        if (!std::isfinite(h)) {
            Log::Error("terrain '{}': heights must be finite", name);
            return false;
        }
    samplesX_ = samplesX;
    samplesZ_ = samplesZ;
    heights_ = std::move(heights);
    ++version_;
    return true;
}

float TerrainCollider::SampleHeight(float x, float z) const {
    float fx = size.x > 0 ? Mathf::Clamp(x / size.x, 0, 1) * (samplesX_ - 1) : 0;
    float fz = size.y > 0 ? Mathf::Clamp(z / size.y, 0, 1) * (samplesZ_ - 1) : 0;
    // Stopping at the last cell keeps x0 + 1 inside the grid: at the far edge of 5 samples fx is
    // 4, x0 is 3 and tx is 1, which yields the last sample.
    int x0 = std::min(static_cast<int>(fx), samplesX_ - 2);
    int z0 = std::min(static_cast<int>(fz), samplesZ_ - 2);
    float tx = fx - x0, tz = fz - z0;
    auto at = [&](int ix, int iz) { return heights_[static_cast<size_t>(iz) * samplesX_ + ix]; };
    float a = at(x0, z0) + (at(x0 + 1, z0) - at(x0, z0)) * tx;
    float b = at(x0, z0 + 1) + (at(x0 + 1, z0 + 1) - at(x0, z0 + 1)) * tx;
    return a + (b - a) * tz;
}

Vector3 TerrainCollider::ShapeOrigin() const {
    // Bullet centres a height field on its bounding box.
    auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    return center + Vector3(size.x * 0.5f, (*lo + *hi) * 0.5f, size.y * 0.5f);
}

void TerrainCollider::BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale) const {
    // Bullet keeps a pointer to the samples instead of copying them, so they go into out first and
    // must live as long as the shape.
    out.heightData = heights_;
    auto [lo, hi] = std::minmax_element(out.heightData.begin(), out.heightData.end());
    float minH = *lo, maxH = *hi;
    // A flat grid would give a box of no height.
    if (maxH - minH < 1e-4f) maxH = minH + 1e-4f;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(samplesX_, samplesZ_, out.heightData.data(), minH, maxH,
                                                             1, false);
    // Bullet's grid has unit spacing; 5 samples over size 10 need a scale of 2.5.
    float sx = samplesX_ > 1 ? size.x / (samplesX_ - 1) : 1;
    float sz = samplesZ_ > 1 ? size.y / (samplesZ_ - 1) : 1;
    shape->setLocalScaling(btVector3(sx * std::fabs(scale.x), std::fabs(scale.y), sz * std::fabs(scale.z)));
    out.shape = std::move(shape);
}

size_t TerrainCollider::ShapeDigest() const {
    size_t h = 5;
    for (float v : {size.x, size.y, center.x, center.y, center.z, static_cast<float>(version_)}) h = Mix(h, v);
    return h;
}

}  // namespace lakeside
