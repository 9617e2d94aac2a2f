#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/desktop/GridLod.h"

using namespace lakeside;

namespace {

std::vector<Vector3> Hills(int rx, int rz) {
    std::vector<Vector3> p;
    for (int z = 0; z < rz; ++z)
        for (int x = 0; x < rx; ++x)
            p.emplace_back(float(x) * 2, 3.f * std::sin(x * 0.37f) * std::cos(z * 0.23f) + 0.05f * x, float(z) * 2);
    return p;
}

Vector3 At(const GridLod& g, const std::vector<Vector3>& p, uint32_t i) {
    if (i < p.size()) return p[i];
    Vector3 v = p[g.skirtSources.at(i - p.size())];
    v.y -= g.skirtDrop;
    return v;
}

}  // namespace

// Every level of every chunk must tile the chunk exactly once, facing up like the full grid
// (the renderer culls back faces), with indices that stay inside the vertex buffer.
TEST(GridLod, EveryLevelCoversTheGridOnceFacingUp) {
    struct Case {
        int rx, rz, chunk;
        bool skirts;
    } cases[] = {{2, 2, 32, true}, {37, 21, 8, true}, {161, 161, 32, true}, {121, 121, 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rx << "x" << c.rz << " chunk " << c.chunk);
        const auto pos = Hills(c.rx, c.rz);
        const GridLod g = GridLod::Build(c.rx, c.rz, pos, c.chunk, c.skirts);
        ASSERT_FALSE(g.chunks.empty());
        const size_t vertexCount = pos.size() + g.skirtSources.size();
        const float full = float(c.rx - 1) * 2 * float(c.rz - 1) * 2;
        for (int level = 0; level < GridLod::kLevels; ++level) {
            double area = 0;
            for (const auto& ch : g.chunks) {
                const auto& r = ch.level[level];
                ASSERT_LE(size_t(r.first) + r.count, g.indices.size());
                ASSERT_EQ(r.count % 3, 0u);
                for (uint32_t k = r.first; k < r.first + r.count; k += 3) {
                    uint32_t a = g.indices[k], b = g.indices[k + 1], d = g.indices[k + 2];
                    ASSERT_LT(std::max({a, b, d}), vertexCount);
                    if (a >= pos.size() || b >= pos.size() || d >= pos.size()) continue;  // skirt
                    Vector3 n = glm::cross(At(g, pos, b) - At(g, pos, a), At(g, pos, d) - At(g, pos, a));
                    EXPECT_GT(n.y, 0.f) << "level " << level << " triangle " << k / 3 << " faces down";
                    area += 0.5 * std::fabs(n.y);  // area on the ground plane
                }
            }
            EXPECT_NEAR(area, full, full * 1e-4) << "level " << level;
        }
    }
}

// Skirts hang only from edges shared by two chunks, and deep enough to close the widest
// crack a coarse edge can open against the full-detail one beside it.
TEST(GridLod, SkirtsCloseInnerCracksOnly) {
    const int res = 161;
    const auto pos = Hills(res, res);
    const GridLod g = GridLod::Build(res, res, pos, 32, true);
    ASSERT_FALSE(g.skirtSources.empty());
    for (uint32_t s : g.skirtSources) {
        int x = int(s % res), z = int(s / res);
        EXPECT_TRUE(x % 32 == 0 || z % 32 == 0) << "skirt off a chunk edge at " << x << "," << z;
    }
    // No triangle runs along the rim (every corner's source on one outer line).
    auto source = [&](uint32_t i) { return i < pos.size() ? i : g.skirtSources[i - pos.size()]; };
    for (size_t k = 0; k < g.indices.size(); k += 3) {
        uint32_t v[3] = {source(g.indices[k]), source(g.indices[k + 1]), source(g.indices[k + 2])};
        for (int line : {0, res - 1}) {
            bool alongX = true, alongZ = true;
            for (uint32_t s : v) {
                alongX = alongX && int(s % res) == line;
                alongZ = alongZ && int(s / res) == line;
            }
            EXPECT_FALSE(alongX || alongZ) << "skirt on the rim, triangle " << k / 3;
        }
    }
    float worst = 0;
    const int step = GridLod::StepOf(GridLod::kLevels - 1);
    for (int z = 32; z < res - 1; z += 32)
        for (int x = 0; x + step < res; x += step)
            for (int i = 1; i < step; ++i) {
                float t = float(i) / step;
                float coarse = pos[z * res + x].y * (1 - t) + pos[z * res + x + step].y * t;
                worst = std::max(worst, std::fabs(coarse - pos[z * res + x + i].y));
            }
    EXPECT_GE(g.skirtDrop, worst);
}

TEST(GridLod, BadGridsGiveNothing) {
    EXPECT_TRUE(GridLod::Build(1, 5, Hills(1, 5), 32, true).chunks.empty());
    EXPECT_TRUE(GridLod::Build(4, 4, Hills(4, 3), 32, true).chunks.empty());
}
