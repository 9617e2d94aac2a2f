#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace lakeside {

// A height-field landscape. The object's position is the terrain's corner; it spans size.x
// by size.z and heights (0..1) are scaled by size.y. The distance settings follow the
// graphics options: fewer trees and details far away, a coarser grid at a larger pixel error.
class Terrain : public Component {
public:
    float heightmapPixelError = 5;
    float basemapDistance = 1000;
    float treeBillboardDistance = 50;
    float treeDistance = 2000;
    float detailObjectDistance = 80;
    float detailObjectDensity = 1;

    // Shore colouring: below this world height the ground is sand, steep ground is rock.
    float shoreHeight = 0;
    std::shared_ptr<Material> material = Material::Make(Color(1, 1, 1), "grass");

    void SetHeights(int resolutionX, int resolutionZ, std::vector<float> heights, Vector3 size);
    int resolutionX() const { return resX_; }
    int resolutionZ() const { return resZ_; }
    const Vector3& size() const { return size_; }
    const std::vector<float>& heights() const { return heights_; }

    // World height of the ground under a world point (bilinear); the object's height if empty.
    float SampleHeight(const Vector3& worldPosition) const;
    // The grid to draw for a level of detail (1 every sample, 2 every other, ...), cached.
    std::shared_ptr<const Mesh> MeshForStep(int step) const;
    // The step the current pixel error asks for.
    int LodStep() const;

    // The first enabled terrain of the current world.
    static Terrain* activeTerrain();

private:
    int resX_ = 0, resZ_ = 0;
    Vector3 size_{0, 0, 0};
    std::vector<float> heights_;
    mutable std::vector<std::shared_ptr<const Mesh>> lods_;
};

}  // namespace lakeside
