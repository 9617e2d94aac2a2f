#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace lakeside {

// Levels of detail for a regular grid of resX × resZ vertices (row-major, x fastest), cut
// into square chunks: each chunk has one index range per level (every 1st, 2nd, 4th, 8th
// vertex), so far ground and water cost a fraction of the near triangles. Skirts hang from
// the inner chunk edges to hide the cracks where a fine chunk meets a coarse one.
struct GridLod {
    static constexpr int kLevels = 4;  // steps 1, 2, 4, 8
    struct Range {
        uint32_t first = 0;  // in indices
        uint32_t count = 0;
    };
    struct Chunk {
        Vector3 lo{0}, hi{0};  // bounds in the grid's space, skirts included
        Range level[kLevels];
    };

    int resX = 0, resZ = 0;
    std::vector<uint32_t> indices;
    std::vector<Chunk> chunks;
    // Extra vertices for the skirts: vertex resX*resZ + k copies skirtSources[k], lowered by skirtDrop.
    std::vector<uint32_t> skirtSources;
    float skirtDrop = 0;

    // Empty when the grid is smaller than 2 × 2 or positions do not match it.
    static GridLod Build(int resX, int resZ, const std::vector<Vector3>& positions, int chunkCells, bool skirts);

    static int StepOf(int level) { return 1 << level; }
};

}  // namespace lakeside
