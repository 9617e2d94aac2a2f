/*
 * Turns a grid of height samples into ground that can be queried and drawn. SetHeights replaces
 * the samples and drops the cached meshes. SampleHeight interpolates the full grid, while
 * MeshForStep builds a thinned, coloured grid on the first request for a step and keeps it.
 */
#include "platform/render/Terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"

namespace lakeside {

void Terrain::SetHeights(int rx, int rz, std::vector<float> h, Vector3 size) {
    // A cell needs two samples on each axis. Input that fails this, or whose count does not match,
    // leaves the terrain empty, which the other methods detect through heights_.
    if (rx < 2 || rz < 2 || h.size() != size_t(rx) * size_t(rz)) {
        resX_ = resZ_ = 0;
        heights_.clear();
    } else {
        resX_ = rx;
        resZ_ = rz;
        heights_ = std::move(h);
    }
    size_ = size;
    lods_.clear();
}

float Terrain::SampleHeight(const Vector3& world) const {
    const Vector3 origin = transform->position();
    if (heights_.empty() || size_.x <= 0 || size_.z <= 0) return origin.y;
    // Points outside the terrain clamp to its edge. With 5 samples over 100 units, a point 30 in
    // gives u = 0.3 * 4 = 1.2, so x0 = 1 and fx = 0.2.
    float u = Mathf::Clamp01((world.x - origin.x) / size_.x) * (resX_ - 1);
    float v = Mathf::Clamp01((world.z - origin.z) / size_.z) * (resZ_ - 1);
    // At the far edge u equals resX_ - 1; the cap keeps x0 + 1 inside the grid and fx becomes 1.
    int x0 = std::min(int(u), resX_ - 2), z0 = std::min(int(v), resZ_ - 2);
    float fx = u - x0, fz = v - z0;
    auto at = [&](int x, int z) { return heights_[size_t(z) * resX_ + x]; };
    float a = at(x0, z0) + (at(x0 + 1, z0) - at(x0, z0)) * fx;
    float b = at(x0, z0 + 1) + (at(x0 + 1, z0 + 1) - at(x0, z0 + 1)) * fx;
    return origin.y + (a + (b - a) * fz) * size_.y;
}

int Terrain::LodStep() const {
    if (heightmapPixelError <= 60) return 1;
    if (heightmapPixelError <= 150) return 2;
    return 4;
}

std::shared_ptr<const Mesh> Terrain::MeshForStep(int step) const {
    if (heights_.empty()) return nullptr;
    step = std::clamp(step, 1, 8);
    // The step is its own index, so slot 0 stays null.
    if (lods_.size() < size_t(step) + 1) lods_.resize(step + 1);
    if (lods_[step]) return lods_[step];
    int rx = (resX_ - 1) / step + 1, rz = (resZ_ - 1) / step + 1;
    rx = std::max(rx, 2);
    rz = std::max(rz, 2);
    std::vector<float> h(size_t(rx) * rz);
    for (int z = 0; z < rz; ++z)
        for (int x = 0; x < rx; ++x) {
            int sx = std::min(x * step, resX_ - 1), sz = std::min(z * step, resZ_ - 1);
            h[size_t(z) * rx + x] = heights_[size_t(sz) * resX_ + sx];
        }
    // 10 samples at step 4 give 9 / 4 + 1 = 3 columns ending at sample 8, so the mesh covers 8/9
    // of the width.
    Vector3 covered(size_.x * float((rx - 1) * step) / float(resX_ - 1), size_.y,
                    size_.z * float((rz - 1) * step) / float(resZ_ - 1));
    Mesh m = Mesh::TerrainGrid(h, rx, rz, covered);
    // Sand by the water, grass above, rock where it is steep.
    const float base = transform ? transform->position().y : 0.f;
    m.colors.resize(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        float y = m.positions[i].y + base;
        float slope = 1.f - m.normals[i].y;
        Color grass(0.36f, 0.52f, 0.24f), sand(0.76f, 0.7f, 0.52f), rock(0.46f, 0.44f, 0.4f);
        // Sand is pure up to 0.2 above the shore and gone at 1.0 above it.
        Color c = Color::Lerp(sand, grass, Mathf::Clamp01((y - shoreHeight - 0.2f) / 0.8f));
        c = Color::Lerp(c, rock, Mathf::Clamp01((slope - 0.25f) * 3.f));
        m.colors[i] = c;
    }
    lods_[step] = std::make_shared<const Mesh>(std::move(m));
    return lods_[step];
}

Terrain* Terrain::activeTerrain() {
    World* w = World::Current();
    if (!w) return nullptr;
    for (Terrain* t : w->FindObjectsOfType<Terrain>())
        if (t->enabled()) return t;
    return nullptr;
}

}  // namespace lakeside
