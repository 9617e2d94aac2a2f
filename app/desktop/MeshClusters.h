#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace lakeside {

struct Mesh;

// A large mesh cut into patches of ground, so the renderer draws only the patches in view: a
// location's trees, reeds or rocks are one mesh ringing the whole lake, and the camera sees a
// part of it. The triangles are reordered patch by patch, so the patches in view still go to
// the GPU in one draw; a mesh without parts keeps its order inside a patch.
//
// A mesh built of parts (Mesh::pieces) is cut by each part's anchor, so a part is never split
// between patches, and inside a patch its parts are ordered by a fixed random rank: drawing the
// start of a patch's range thins its parts evenly, the same ones in every look of the mesh.
struct MeshClusters {
    static constexpr int kDensitySteps = 32;
    struct Cluster {
        Vector3 lo{0}, hi{0};  // bounds in the mesh's space
        uint32_t first = 0;    // in indices
        uint32_t count = 0;
        // The patch's square of ground (x, z) in the mesh's space. Patches lie on a grid fixed
        // to the mesh's origin, so a cheaper look of the same mesh is cut along the same lines
        // and near and far picks by square never draw a piece twice or leave it out.
        Vector2 squareLo{0}, squareHi{0};
        // Indices drawn at density k / kDensitySteps (k = 0..kDensitySteps): the parts ranked
        // below it. Empty for a mesh without parts.
        std::vector<uint32_t> thinned;

        // How many of the patch's indices, from `first`, a density from 0 to 1 draws.
        uint32_t CountAt(float density) const;
    };
    std::vector<uint32_t> indices;
    std::vector<Cluster> clusters;  // empty: the mesh is small enough to draw whole

    static constexpr size_t kMinTriangles = 2048;
    static constexpr float kMinExtent = 40.f;  // metres across, on the ground
    static constexpr float kPatchSize = 24.f;
    static constexpr int kMaxPatchesPerSide = 12;  // for a mesh without parts

    // Empty for a mesh too small to be worth it (one without parts also when it has few
    // triangles), or with bad indices.
    static MeshClusters Build(const Mesh& mesh);
    // A part's rank, from 0 to 1, by its anchor alone.
    static float Rank(const Vector3& anchor);
};

}  // namespace lakeside
