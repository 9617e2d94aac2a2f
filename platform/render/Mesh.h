#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Math.h"

namespace lakeside {

// Geometry in the renderer's own terms: triangle lists with per-vertex normals, colours and
// texture coordinates. Skinned meshes (rods that bend) add up to four bone influences per
// vertex and one inverse bind pose per bone.
struct Mesh {
    Mesh();
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);

    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color> colors;       // empty: white
    std::vector<Vector2> uvs;        // empty: zero
    std::vector<uint32_t> indices;   // triangles
    std::vector<glm::u8vec4> boneIndices;  // empty: not skinned
    std::vector<Vector4> boneWeights;
    std::vector<Matrix4> bindPoses;  // inverse bind matrices, one per bone
    // Where each appended part's triangles begin, and the point of the ground it stands on:
    // a renderer cutting a large mesh into patches keeps, drops or thins whole parts by it.
    // Triangles before the first entry belong to no part.
    struct Piece {
        uint32_t firstIndex;
        Vector3 anchor;
    };
    std::vector<Piece> pieces;

    uint64_t id() const { return id_; }
    // Bumped whenever the data changes, so a backend re-uploads it.
    uint32_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    bool skinned() const { return !boneIndices.empty() && boneIndices.size() == positions.size(); }
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;

    // Fills missing normals from the triangles (smooth, area weighted).
    void RecalculateNormals();
    // Paints every vertex one colour.
    void SetColor(const Color& c);
    // Appends another mesh placed by a matrix (building props out of primitives), as one part
    // anchored where the matrix puts the other mesh's origin, or at `anchor`.
    void Append(const Mesh& other, const Matrix4& place = Matrix4(1.f));
    void Append(const Mesh& other, const Matrix4& place, const Vector3& anchor);
    // True when counts agree and every index is in range: bad data never reaches a GPU.
    bool Valid() const;

    // Primitives, centred on the origin, y up. Segment counts are clamped to sane ranges.
    static Mesh Box(const Vector3& size);
    static Mesh Sphere(float radius, int segments = 16);
    static Mesh Capsule(float radius, float height, int segments = 16);
    static Mesh Cylinder(float radius, float height, int segments = 16);
    static Mesh Cone(float radius, float height, int segments = 16);
    // A flat round face up (+y) at y = 0, with no sides or underside: for what is only ever
    // seen from above, such as a leaf on the water.
    static Mesh Disc(float radius, int segments = 16);
    static Mesh Plane(float sizeX, float sizeZ, int cells = 1);
    // A grid over a height field of resX × resZ samples (row-major, x fastest), spanning
    // size.x × size.z with heights scaled by size.y; corners at (0, 0) and (size.x, size.z).
    static Mesh TerrainGrid(const std::vector<float>& heights, int resX, int resZ, const Vector3& size);
    // A flat grid fine enough for vertex waves, centred on the origin.
    static Mesh WaterGrid(float sizeX, float sizeZ, int cells = 64);

private:
    uint64_t id_;
    uint32_t version_ = 0;
};

}  // namespace lakeside
