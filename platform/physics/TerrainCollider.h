#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace lakeside {

// Ground as a grid of heights. The grid starts at the object's origin and spans size.x
// along X and size.y along Z; heights are in metres above the origin.
class TerrainCollider : public Collider {
public:
    Vector2 size{10, 10};

    // samplesX × samplesZ heights, row by row along Z (index = z * samplesX + x). A grid
    // smaller than 2 × 2 or of the wrong length is refused and the old one kept.
    bool SetHeights(int samplesX, int samplesZ, std::vector<float> heights);
    int samplesX() const { return samplesX_; }
    int samplesZ() const { return samplesZ_; }
    const std::vector<float>& heights() const { return heights_; }
    // Height of the surface over a local (x, z), interpolated; clamped to the grid edge.
    float SampleHeight(float x, float z) const;

    void BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale) const override;
    size_t ShapeDigest() const override;
    Vector3 ShapeOrigin() const override;
    bool NeedsOwnBody() const override { return true; }

private:
    int samplesX_ = 2;
    int samplesZ_ = 2;
    std::vector<float> heights_{0, 0, 0, 0};
    unsigned version_ = 0;
};

}  // namespace lakeside
