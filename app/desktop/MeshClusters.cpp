#include "app/desktop/MeshClusters.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Mesh.h"

namespace lakeside {

MeshClusters MeshClusters::Build(const Mesh& mesh) {
    MeshClusters out;
    const size_t triangles = mesh.indices.size() / 3;
    if (triangles < kMinTriangles || mesh.indices.size() % 3 != 0) return out;
    for (uint32_t i : mesh.indices)
        if (i >= mesh.positions.size()) return out;
    const Vector3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    const float extentX = hi.x - lo.x, extentZ = hi.z - lo.z;
    if (!(std::max(extentX, extentZ) >= kMinExtent)) return out;  // NaN bounds too
    // Squares of a whole number of patch sizes, more of them joined when the mesh is very wide.
    const float size = kPatchSize * std::ceil(std::max(extentX, extentZ) / (kPatchSize * float(kMaxPatchesPerSide)) - 1e-4f);
    const int x0 = int(std::floor(lo.x / size)), z0 = int(std::floor(lo.z / size));
    const int nx = int(std::floor(hi.x / size)) - x0 + 1, nz = int(std::floor(hi.z / size)) - z0 + 1;
    auto cellOf = [&](size_t t) {
        const Vector3 c = (mesh.positions[mesh.indices[3 * t]] + mesh.positions[mesh.indices[3 * t + 1]] +
                           mesh.positions[mesh.indices[3 * t + 2]]) / 3.f;
        const int x = std::clamp(int(std::floor(c.x / size)) - x0, 0, nx - 1);
        const int z = std::clamp(int(std::floor(c.z / size)) - z0, 0, nz - 1);
        return size_t(z) * nx + x;
    };
    // A counting sort by patch keeps each patch's triangles in their first order.
    std::vector<uint32_t> cell(triangles), start(size_t(nx) * nz + 1, 0);
    for (size_t t = 0; t < triangles; ++t) ++start[(cell[t] = uint32_t(cellOf(t))) + 1];
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    out.indices.resize(mesh.indices.size());
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t at = next[cell[t]]++;
        for (int k = 0; k < 3; ++k) out.indices[3 * size_t(at) + k] = mesh.indices[3 * t + k];
    }
    for (size_t c = 0; c + 1 < start.size(); ++c) {
        if (start[c] == start[c + 1]) continue;
        Cluster k;
        k.first = start[c] * 3;
        k.count = (start[c + 1] - start[c]) * 3;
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
