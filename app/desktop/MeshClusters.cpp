#include "app/desktop/MeshClusters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/Mesh.h"

namespace lakeside {

float MeshClusters::Rank(const Vector3& anchor) {
    uint32_t x, z;
    std::memcpy(&x, &anchor.x, 4);
    std::memcpy(&z, &anchor.z, 4);
    uint32_t h = x * 2654435761u ^ (z + 0x9e3779b9u + (x << 6) + (x >> 2));
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return float(h >> 8) / float(1u << 24);
}

uint32_t MeshClusters::Cluster::CountAt(float density) const {
    if (thinned.empty() || density >= 1.f) return count;
    const int k = std::clamp(int(density * float(kDensitySteps) + 0.5f), 0, kDensitySteps);
    return thinned[size_t(k)];
}

MeshClusters MeshClusters::Build(const Mesh& mesh) {
    MeshClusters out;
    const size_t triangles = mesh.indices.size() / 3;
    // A mesh of parts is cut however few its triangles: what decides whether a part is drawn
    // goes by its patch, and patches of the same size line up across meshes, so the trunk
    // and the crown of one tree, in two meshes, are always kept or left out together.
    const bool parts = !mesh.pieces.empty();
    if ((!parts && triangles < kMinTriangles) || mesh.indices.size() % 3 != 0) return out;
    for (uint32_t i : mesh.indices)
        if (i >= mesh.positions.size()) return out;
    const Vector3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    const float extentX = hi.x - lo.x, extentZ = hi.z - lo.z;
    if (!(std::max(extentX, extentZ) >= kMinExtent)) return out;  // NaN bounds too
    // Squares of a whole number of patch sizes, more of them joined when the mesh is very wide.
    const float size = parts ? kPatchSize
                             : kPatchSize * std::ceil(std::max(extentX, extentZ) / (kPatchSize * float(kMaxPatchesPerSide)) - 1e-4f);
    const int x0 = int(std::floor(lo.x / size)), z0 = int(std::floor(lo.z / size));
    const int nx = int(std::floor(hi.x / size)) - x0 + 1, nz = int(std::floor(hi.z / size)) - z0 + 1;
    // Each triangle's part (-1: none) and the part's step of rank, below kDensitySteps.
    std::vector<int> part(triangles, -1);
    for (size_t p = 0; p < mesh.pieces.size(); ++p) {
        const size_t end = p + 1 < mesh.pieces.size() ? mesh.pieces[p + 1].firstIndex : mesh.indices.size();
        for (size_t t = mesh.pieces[p].firstIndex / 3; t < std::min(end / 3, triangles); ++t) part[t] = int(p);
    }
    std::vector<int> step(mesh.pieces.size());
    for (size_t p = 0; p < step.size(); ++p)
        step[p] = std::min(kDensitySteps - 1, int(Rank(mesh.pieces[p].anchor) * float(kDensitySteps)));
    auto cellOf = [&](size_t t) {
        const Vector3 c = part[t] >= 0 ? mesh.pieces[size_t(part[t])].anchor
                                       : (mesh.positions[mesh.indices[3 * t]] + mesh.positions[mesh.indices[3 * t + 1]] +
                                          mesh.positions[mesh.indices[3 * t + 2]]) / 3.f;
        const int x = std::clamp(int(std::floor(c.x / size)) - x0, 0, nx - 1);
        const int z = std::clamp(int(std::floor(c.z / size)) - z0, 0, nz - 1);
        return size_t(z) * nx + x;
    };
    // A counting sort by patch and, inside one, by rank step (triangles of no part first)
    // keeps the triangles of each in their first order.
    const size_t ranks = kDensitySteps + 1;
    auto slotOf = [&](size_t t) { return cellOf(t) * ranks + size_t(part[t] >= 0 ? step[size_t(part[t])] + 1 : 0); };
    std::vector<uint32_t> cell(triangles), start(size_t(nx) * nz * ranks + 1, 0);
    for (size_t t = 0; t < triangles; ++t) ++start[(cell[t] = uint32_t(slotOf(t))) + 1];
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    out.indices.resize(mesh.indices.size());
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t at = next[cell[t]]++;
        for (int k = 0; k < 3; ++k) out.indices[3 * size_t(at) + k] = mesh.indices[3 * t + k];
    }
    for (size_t c = 0; c < size_t(nx) * nz; ++c) {
        const uint32_t from = start[c * ranks], to = start[(c + 1) * ranks];
        if (from == to) continue;
        Cluster k;
        k.first = from * 3;
        k.count = (to - from) * 3;
        if (!mesh.pieces.empty())
            for (size_t r = 0; r <= size_t(kDensitySteps); ++r) k.thinned.push_back((start[c * ranks + r + 1] - from) * 3);
        k.squareLo = Vector2(float(x0 + int(c % size_t(nx))), float(z0 + int(c / size_t(nx)))) * size;
        k.squareHi = k.squareLo + Vector2(size);
        k.lo = Vector3(1e30f);
        k.hi = Vector3(-1e30f);
        for (uint32_t i = k.first; i < k.first + k.count; ++i) {
            k.lo = glm::min(k.lo, mesh.positions[out.indices[i]]);
            k.hi = glm::max(k.hi, mesh.positions[out.indices[i]]);
        }
        out.clusters.push_back(k);
    }
    return out;
}

}  // namespace lakeside
