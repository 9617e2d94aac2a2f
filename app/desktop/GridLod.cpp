/*
 * Turns a grid's vertex positions into one shared index buffer: chunks in row order, and for each
 * chunk one run of triangles per level, finest first. With skirts, the drop is measured over the
 * whole grid before any chunk is cut, then each run also gets walls along the chunk's inner edges,
 * whose lower vertices are numbered past the grid's own. No vertices are made here: the vertex
 * buffer must append the copies listed in skirtSources, in that order, for the indices to hold.
 */
#include "app/desktop/GridLod.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace lakeside {

namespace {

// Sample lines of one chunk at a step: every step-th line from a to b, b always included.
std::vector<int> Lines(int a, int b, int step) {
    std::vector<int> out;
    // The loop stops short of b, so b is added once even when the step does not divide the span: 0
    // to 10 by 4 gives 0, 4, 8, 10.
    for (int i = a; i < b; i += step) out.push_back(i);
    out.push_back(b);
    return out;
}

}  // namespace

GridLod GridLod::Build(int resX, int resZ, const std::vector<Vector3>& positions, int chunkCells, bool skirts) {
    GridLod g;
    if (resX < 2 || resZ < 2 || positions.size() != size_t(resX) * size_t(resZ)) return g;
    g.resX = resX;
    g.resZ = resZ;
    // At least 8 cells, so a full chunk spans one whole step of the coarsest level.
    chunkCells = std::max(chunkCells, 1 << (kLevels - 1));
    const uint32_t base = uint32_t(positions.size());
    auto at = [&](int x, int z) { return uint32_t(z) * uint32_t(resX) + uint32_t(x); };

    // Deep enough for the largest drop a coarse edge can make below the fine one.
    if (skirts) {
        float worst = 0;
        for (int z = 0; z < resZ; ++z)
            for (int x = 0; x < resX; ++x) {
                float y = positions[at(x, z)].y;
                if (x + 1 < resX) worst = std::max(worst, std::fabs(positions[at(x + 1, z)].y - y));
                if (z + 1 < resZ) worst = std::max(worst, std::fabs(positions[at(x, z + 1)].y - y));
            }
        // Between two samples 8 cells apart, heights can climb for 4 cells and fall for 4, leaving
        // the straight edge by 4 times the worst step: 0.1 gives a drop of 0.4.
        g.skirtDrop = std::max(0.25f, worst * float(StepOf(kLevels - 1)) * 0.5f);
    }
    std::unordered_map<uint32_t, uint32_t> skirtOf;
    auto skirt = [&](uint32_t v) {
        // One lowered copy per grid vertex, shared by all levels and chunks. The new index is
        // taken before the push, so it matches the copy's place in skirtSources.
        auto [it, added] = skirtOf.try_emplace(v, base + uint32_t(g.skirtSources.size()));
        if (added) g.skirtSources.push_back(v);
        return it->second;
    };

    for (int z0 = 0; z0 < resZ - 1; z0 += chunkCells)
        for (int x0 = 0; x0 < resX - 1; x0 += chunkCells) {
            // x1 and z1 are the last vertices, included, so neighbours share their border line:
            // with 20 vertices and chunks of 8 cells, they span 0-8, 8-16 and 16-19.
            const int x1 = std::min(x0 + chunkCells, resX - 1), z1 = std::min(z0 + chunkCells, resZ - 1);
            Chunk c;
            c.lo = c.hi = positions[at(x0, z0)];
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    // Taken over every vertex, not a level's samples, so the one box holds at all
                    // levels.
                    c.lo = glm::min(c.lo, positions[at(x, z)]);
                    c.hi = glm::max(c.hi, positions[at(x, z)]);
                }
            for (int level = 0; level < kLevels; ++level) {
                const int step = StepOf(level);
                const std::vector<int> xs = Lines(x0, x1, step), zs = Lines(z0, z1, step);
                Range& r = c.level[level];
                r.first = uint32_t(g.indices.size());
                for (size_t j = 0; j + 1 < zs.size(); ++j)
                    for (size_t i = 0; i + 1 < xs.size(); ++i) {
                        uint32_t a = at(xs[i], zs[j]), b = at(xs[i + 1], zs[j]), cc = at(xs[i + 1], zs[j + 1]),
                                 d = at(xs[i], zs[j + 1]);
                        g.indices.insert(g.indices.end(), {a, d, cc, a, cc, b});  // same winding as the full grid
                    }
                if (skirts) {
                    // Only inner edges: the outer rim of the grid has no neighbour to crack against.
                    auto strip = [&](const std::vector<uint32_t>& edge) {
                        for (size_t k = 0; k + 1 < edge.size(); ++k) {
                            uint32_t p = edge[k], q = edge[k + 1], P = skirt(p), Q = skirt(q);
                            g.indices.insert(g.indices.end(), {p, q, Q, p, Q, P, p, Q, q, p, P, Q});  // both sides
                        }
                    };
                    std::vector<uint32_t> e;
                    if (x0 > 0) {
                        e.clear();
                        for (int z : zs) e.push_back(at(x0, z));
                        strip(e);
                    }
                    if (x1 < resX - 1) {
                        e.clear();
                        for (int z : zs) e.push_back(at(x1, z));
                        strip(e);
                    }
                    if (z0 > 0) {
                        e.clear();
                        for (int x : xs) e.push_back(at(x, z0));
                        strip(e);
                    }
                    if (z1 < resZ - 1) {
                        e.clear();
                        for (int x : xs) e.push_back(at(x, z1));
                        strip(e);
                    }
                }
                r.count = uint32_t(g.indices.size()) - r.first;
            }
            if (skirts) c.lo.y -= g.skirtDrop;
            g.chunks.push_back(c);
        }
    return g;
}

}  // namespace lakeside
