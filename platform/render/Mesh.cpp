/*
 * Generates the basic solids and grids and edits vertex data. Round solids describe a profile that
 * Lathe turns about y, while boxes, discs and grids write their vertices directly. Vertex
 * attributes are parallel arrays: normals, colours and uvs are either empty or as long as
 * positions, which Valid checks and Append restores by padding. Triangles wind counter-clockwise
 * seen from outside, and RecalculateNormals relies on that order for its directions.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace lakeside {

namespace {
// Atomic, so meshes made on different threads still get distinct ids.
std::atomic<uint64_t> g_nextMeshId{1};

int ClampSegments(int s, int lo = 3, int hi = 256) { return std::clamp(s, lo, hi); }

// Splits the quad along a-c; the corners must run around the face in order, and that order decides
// which side faces out.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Surface of revolution around y from a profile of (radius, y) points, bottom to top.
Mesh Lathe(const std::vector<Vector2>& profile, int segments, bool capBottom, bool capTop) {
    Mesh m;
    segments = ClampSegments(segments);
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        // One vertex more than segments: the last repeats the first position but has u = 1, so the
        // texture does not run backwards across the last strip.
        for (int s = 0; s <= segments; ++s) {
            float a = Mathf::PI * 2.f * s / segments;
            float ca = std::cos(a), sa = std::sin(a);
            m.positions.emplace_back(profile[r].x * ca, profile[r].y, profile[r].x * sa);
            m.uvs.emplace_back(float(s) / segments, float(r) / std::max(1, rings - 1));
        }
    }
    const uint32_t stride = segments + 1;
    for (int r = 0; r + 1 < rings; ++r) {
        // A ring on the axis (a pole, a cone's tip) is one point: its quads are single triangles,
        // without a second one of no area that would still cost its vertices and set-up.
        const bool lowPole = profile[r].x == 0, highPole = profile[r + 1].x == 0;
        for (int s = 0; s < segments; ++s) {
            // a and b lie on the lower ring, d and c above them. With 8 segments stride is 9, so
            // ring 1, s 2 gives a 11, b 12, c 21, d 20.
            uint32_t a = r * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
            // Counter-clockwise seen from outside.
            if (!highPole) m.indices.insert(m.indices.end(), {a, d, c});
            if (!lowPole) m.indices.insert(m.indices.end(), {a, c, b});
        }
    }
    // Must run before the caps are added: it rewrites all normals, and the caps bring their own
    // flat ones.
    m.RecalculateNormals();
    auto cap = [&](float y, float radius, bool up) {
        // A profile that ends on the axis is already closed.
        if (radius <= 0) return;
        uint32_t centre = static_cast<uint32_t>(m.positions.size());
        m.positions.emplace_back(0, y, 0);
        m.normals.emplace_back(0, up ? 1 : -1, 0);
        m.uvs.emplace_back(0.5f, 0.5f);
        // The rim is duplicated instead of shared with the side, which keeps a hard edge and lets
        // the cap have its own round uv layout.
        for (int s = 0; s <= segments; ++s) {
            float a = Mathf::PI * 2.f * s / segments;
            m.positions.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
            m.normals.emplace_back(0, up ? 1 : -1, 0);
            m.uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = centre + 1 + s, b = a + 1;
            // The same rim order faces up or down depending on the winding, so the two caps swap a
            // and b.
            if (up) m.indices.insert(m.indices.end(), {centre, b, a});
            else m.indices.insert(m.indices.end(), {centre, a, b});
        }
    };
    if (capBottom) cap(profile.front().y, profile.front().x, false);
    if (capTop) cap(profile.back().y, profile.back().x, true);
    return m;
}
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}
// A copy gets an id of its own, since the two meshes can change separately from then on. A new
// vertex array must be added both here and in the assignment below.
Mesh::Mesh(const Mesh& o)
    : positions(o.positions), normals(o.normals), colors(o.colors), uvs(o.uvs), indices(o.indices),
      boneIndices(o.boneIndices), boneWeights(o.boneWeights), bindPoses(o.bindPoses), pieces(o.pieces),
      id_(g_nextMeshId++) {}
Mesh& Mesh::operator=(const Mesh& o) {
    if (this != &o) {
        positions = o.positions; normals = o.normals; colors = o.colors; uvs = o.uvs; indices = o.indices;
        boneIndices = o.boneIndices; boneWeights = o.boneWeights; bindPoses = o.bindPoses; pieces = o.pieces;
        // Assignment keeps this mesh's id, so the new contents are announced as a change instead.
        MarkChanged();
    }
    return *this;
}

Vector3 Mesh::boundsMin() const {
    Vector3 r(0);
    if (positions.empty()) return r;
    // Starting from a real vertex matters: starting from zero would pull the origin into the
    // bounds of a mesh that lies away from it. An empty mesh reports zero for both corners.
    r = positions[0];
    for (auto& p : positions) r = glm::min(r, p);
    return r;
}
Vector3 Mesh::boundsMax() const {
    Vector3 r(0);
    if (positions.empty()) return r;
    r = positions[0];
    for (auto& p : positions) r = glm::max(r, p);
    return r;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Triangles with a bad index are skipped, so this can run on a mesh that Valid would
        // refuse.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large faces weigh more at shared vertices. Right-angled legs of 2 and 2 count 4, legs of
        // 1 and 1 count 1.
        Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n; normals[b] += n; normals[c] += n;
    }
    for (auto& n : normals) {
        float l = glm::length(n);
        // Vertices that no triangle uses, or whose faces cancel out, have no direction to
        // normalise and point up.
        n = l > 1e-12f ? n / l : Vector3(0, 1, 0);
    }
    MarkChanged();
}

void Mesh::SetColor(const Color& c) {
    // Sized to the current positions, so call it after the geometry is complete.
    colors.assign(positions.size(), c);
    MarkChanged();
}

// Without an explicit anchor the piece is anchored where place puts the other mesh's origin:
// column 3 is the translation.
void Mesh::Append(const Mesh& o, const Matrix4& place) { Append(o, place, Vector3(place[3])); }

void Mesh::Append(const Mesh& o, const Matrix4& place, const Vector3& anchor) {
    // Must come before the indices are added, as it records where this piece's triangles begin.
    pieces.push_back({uint32_t(indices.size()), anchor});
    // Incoming indices count from the other mesh's first vertex; with 24 vertices already here,
    // its index 3 becomes 27.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them. It needs place to be invertible.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(place)));
    const bool hadColors = !colors.empty() || !o.colors.empty();
    // If either side has colours, the vertices already here get default ones first; otherwise the
    // new colours would land on the wrong vertices. With none on either side the array stays
    // empty.
    if (hadColors && colors.size() < positions.size()) colors.resize(positions.size(), Color());
    if (uvs.size() < positions.size()) uvs.resize(positions.size(), Vector2(0));
    if (normals.size() < positions.size()) normals.resize(positions.size(), Vector3(0, 1, 0));
    for (size_t i = 0; i < o.positions.size(); ++i) {
        positions.push_back(Vector3(place * Vector4(o.positions[i], 1)));
        normals.push_back(i < o.normals.size() ? glm::normalize(nm * o.normals[i]) : Vector3(0, 1, 0));
        uvs.push_back(i < o.uvs.size() ? o.uvs[i] : Vector2(0));
        if (hadColors) colors.push_back(i < o.colors.size() ? o.colors[i] : Color());
    }
    for (uint32_t idx : o.indices) indices.push_back(base + idx);
    MarkChanged();
}

bool Mesh::Valid() const {
    // An empty mesh passes, so callers that need something to draw must also check for indices, as
    // the icon registry does.
    const size_t n = positions.size();
    if (indices.size() % 3 != 0) return false;
    if (!normals.empty() && normals.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (!uvs.empty() && uvs.size() != n) return false;
    if (!boneIndices.empty() && (boneIndices.size() != n || boneWeights.size() != n)) return false;
    for (uint32_t i : indices)
        if (i >= n) return false;
    // Each vertex names four bones. Without bind poses the limit is 1, so index 0 is still
    // accepted.
    for (auto& b : boneIndices)
        for (int k = 0; k < 4; ++k)
            if (b[k] >= std::max<size_t>(1, bindPoses.size())) return false;
    return true;
}

Mesh Mesh::Box(const Vector3& size) {
    Mesh m;
    const Vector3 h = size * 0.5f;
    const Vector3 normalsOf[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normalsOf) {
        // Two axes spanning the face, chosen so the winding faces outward.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // For the +x face n is (1, 0, 0) and u (0, 1, 0), so v is (0, 0, 1), and u x v leads back
        // to n.
        Vector3 v = glm::cross(n, u);
        uint32_t base = static_cast<uint32_t>(m.positions.size());
        // Walks the four corners around the face. Each face has its own vertices, 24 in all, so
        // edges stay sharp and every face spans the full texture.
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            Vector3 p = n + u * su[k] + v * sv[k];
            // p is a corner of a cube reaching from -1 to 1, so multiplying by the half size gives
            // the final position.
            m.positions.push_back(p * h);
            m.normals.push_back(n);
            m.uvs.emplace_back((su[k] + 1) * 0.5f, (sv[k] + 1) * 0.5f);
        }
        // Order so that (p1 - p0) x (p2 - p0) points along n.
        Vector3 e = glm::cross(m.positions[base + 1] - m.positions[base], m.positions[base + 2] - m.positions[base]);
        if (glm::dot(e, n) >= 0) AddQuad(m, base, base + 1, base + 2, base + 3);
        else AddQuad(m, base, base + 3, base + 2, base + 1);
    }
    return m;
}

Mesh Mesh::Sphere(float radius, int segments) {
    segments = ClampSegments(segments, 4);
    std::vector<Vector2> profile;
    // Half as many rings as segments keeps the cells roughly square at the equator: 16 segments
    // give 8 bands of 22.5 degrees.
    const int rings = std::max(3, segments / 2);
    for (int r = 0; r <= rings; ++r) {
        float a = -Mathf::PI / 2 + Mathf::PI * r / rings;
        // Poles exactly on the axis: a hair below zero would turn their triangles inside out.
        profile.emplace_back(r == 0 || r == rings ? 0.f : radius * std::cos(a), radius * std::sin(a));
    }
    Mesh m = Lathe(profile, segments, false, false);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        float l = glm::length(m.positions[i]);
        // Replaces the lathe's averaged normals with exact radial ones, so the two copies of each
        // seam vertex match and no line shows there.
        m.normals[i] = l > 0 ? m.positions[i] / l : Vector3(0, 1, 0);
    }
    return m;
}

Mesh Mesh::Capsule(float radius, float height, int segments) {
    segments = ClampSegments(segments, 4);
    // height includes both round ends: radius 0.5 and height 2 leave a straight part from -0.5 to
    // 0.5. If height is below twice the radius, the straight part is zero and the result is a
    // sphere of that radius.
    const float half = std::max(0.f, height * 0.5f - radius);
    std::vector<Vector2> profile;
    const int q = std::max(2, segments / 4);
    for (int r = 0; r <= q; ++r) {
        float a = -Mathf::PI / 2 + (Mathf::PI / 2) * r / q;
        profile.emplace_back(r == 0 ? 0.f : radius * std::cos(a), -half + radius * std::sin(a));
    }
    // The equator ring is added again at +half; the band between the two equators is the straight
    // wall.
    for (int r = 0; r <= q; ++r) {
        float a = (Mathf::PI / 2) * r / q;
        profile.emplace_back(r == q ? 0.f : radius * std::cos(a), half + radius * std::sin(a));
    }
    return Lathe(profile, segments, false, false);
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    // Two rings are enough for a straight side, centred on the origin; the flat ends come from the
    // lathe's caps.
    return Lathe({{radius, -height / 2}, {radius, height / 2}}, segments, true, true);
}

Mesh Mesh::Cone(float radius, float height, int segments) {
    // The tip's radius is exactly 0, which the lathe treats as a pole, so each segment is one
    // triangle and only the base needs a cap.
    return Lathe({{radius, -height / 2}, {0.f, height / 2}}, segments, true, false);
}

Mesh Mesh::Disc(float radius, int segments) {
    segments = ClampSegments(segments);
    Mesh m;
    m.positions.emplace_back(0, 0, 0);
    m.uvs.emplace_back(0.5f, 0.5f);
    for (int s = 0; s < segments; ++s) {
        const float a = Mathf::PI * 2.f * s / segments;
        m.positions.emplace_back(radius * std::cos(a), 0.f, radius * std::sin(a));
        m.uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    m.normals.assign(m.positions.size(), Vector3(0, 1, 0));
    for (int s = 0; s < segments; ++s) {
        // The rim closes by wrapping around: with 8 segments the last triangle uses vertices 8 and
        // 1. No seam copy is needed because the uvs are laid out flat.
        const uint32_t a = 1 + uint32_t(s), b = 1 + uint32_t((s + 1) % segments);
        m.indices.insert(m.indices.end(), {0u, b, a});  // the winding the lathe's top cap uses
    }
    return m;
}

Mesh Mesh::Plane(float sizeX, float sizeZ, int cells) {
    cells = ClampSegments(cells, 1, 1024);
    Mesh m;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = float(x) / cells, v = float(z) / cells;
            // Centred on the origin, unlike TerrainGrid, which starts at its corner.
            m.positions.emplace_back((u - 0.5f) * sizeX, 0.f, (v - 0.5f) * sizeZ);
            m.normals.emplace_back(0, 1, 0);
            m.uvs.emplace_back(u, v);
        }
    // Cells share their corner vertices: 2 cells per side make 9 vertices and 8 triangles.
    const uint32_t stride = cells + 1;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            uint32_t a = z * stride + x, b = a + 1, c = a + stride + 1, d = a + stride;
            AddQuad(m, a, d, c, b);  // faces +y
        }
    return m;
}

Mesh Mesh::TerrainGrid(const std::vector<float>& heights, int resX, int resZ, const Vector3& size) {
    Mesh m;
    // Returns an empty mesh when the grid is too small or heights are missing; surplus heights are
    // ignored.
    if (resX < 2 || resZ < 2 || heights.size() < size_t(resX) * size_t(resZ)) return m;
    for (int z = 0; z < resZ; ++z)
        for (int x = 0; x < resX; ++x) {
            float u = float(x) / (resX - 1), v = float(z) / (resZ - 1);
            // Rows run along z with x fastest, the order the terrain collider uses. Heights are
            // multiplied by size.y here, so it must be 1 for heights already in world units.
            m.positions.emplace_back(u * size.x, heights[size_t(z) * resX + x] * size.y, v * size.z);
            m.uvs.emplace_back(u, v);
        }
    for (int z = 0; z + 1 < resZ; ++z)
        for (int x = 0; x + 1 < resX; ++x) {
            uint32_t a = z * resX + x, b = a + 1, c = a + resX + 1, d = a + resX;
            AddQuad(m, a, d, c, b);
        }
    // Neighbouring cells share vertices, so slopes blend smoothly.
    m.RecalculateNormals();
    return m;
}

Mesh Mesh::WaterGrid(float sizeX, float sizeZ, int cells) { return Plane(sizeX, sizeZ, cells); }

}  // namespace lakeside
