#pragma once
// What the renderer's sources share: the vertex layout, small helpers and the records behind
// GlRenderer's private types. Included only by the GlRenderer sources.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/desktop/GlFunctions.h"
#include "app/desktop/GlRenderer.h"
#include "app/desktop/GlShaders.h"
#include "app/desktop/GridLod.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"

namespace lakeside {

class MeshRenderer;
class WaterSurface;

namespace gl_detail {

using namespace gl_shaders;

constexpr int kFloatsPerVertex = 20;  // pos 3, normal 3, colour 4, uv 2, bone index 4, bone weight 4
constexpr int kMaxBones = 32;
constexpr int kIconSize = 128;
// The fewest triangles a part of the frame must hold to go to the rasteriser on its own.
constexpr int kHandOverTriangles = 5000;

// Plain meshes carry position, normal, colour and uv; skinned ones add four bone indices and weights.
constexpr int kPlainFloats = 12;

inline void SetupLayout(bool skinned) {
    const int floats = skinned ? kFloatsPerVertex : kPlainFloats;
    const int stride = floats * sizeof(float);
    const int sizes[6] = {3, 3, 4, 2, 4, 4};
    size_t offset = 0;
    for (int i = 0; i < (skinned ? 6 : 4); ++i) {
        gl::EnableVertexAttribArray(i);
        gl::VertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += sizes[i] * sizeof(float);
    }
}

inline void PushVertex(std::vector<float>& v, const Vector3& p, const Vector3& n, const Color& c, const Vector2& uv) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
}

inline void PushMeshVertex(std::vector<float>& v, const Mesh& mesh, size_t i, float drop = 0) {
    Vector3 p = mesh.positions[i];
    p.y -= drop;
    Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
    Color c = i < mesh.colors.size() ? mesh.colors[i] : Color();
    Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0);
    PushVertex(v, p, n, c, uv);
}

inline Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

inline Matrix4 Rigid(const Transform& t) { return t.localToWorldMatrix(); }

struct Planes {
    Vector4 p[6];
    explicit Planes(const Matrix4& m) {
        glm::mat4 t = glm::transpose(m);
        p[0] = t[3] + t[0];
        p[1] = t[3] - t[0];
        p[2] = t[3] + t[1];
        p[3] = t[3] - t[1];
        p[4] = t[3] + t[2];
        p[5] = t[3] - t[2];
        for (auto& q : p) q /= glm::length(Vector3(q));
    }
    bool Visible(const Vector3& c, float r) const {
        for (auto& q : p)
            if (glm::dot(Vector3(q), c) + q.w < -r) return false;
        return true;
    }
};

inline bool InMask(uint32_t mask, const GameObject& g) { return (mask >> (g.layer & 31)) & 1u; }

// The world height of the top of a box (lo, hi in model space) under a model matrix.
inline float TopOf(const Matrix4& model, const Vector3& lo, const Vector3& hi) {
    float top = model[3].y;
    for (int j = 0; j < 3; ++j) top += std::max(model[j].y * lo[j], model[j].y * hi[j]);
    return top;
}

}  // namespace gl_detail

struct GlRenderer::GpuGrid {
    unsigned vao = 0, vbo = 0, ibo = 0;
    GridLod lod;
    std::weak_ptr<const Mesh> owner;  // terrains: the full grid it was made from
    float spacing = 1;                // metres between neighbouring vertices
    bool water = false;

    // The detail level of a chunk whose nearest point is d metres from the camera. `ripples`:
    // whether water is shaded by its waves' slope (simple water is not).
    int LevelAt(float d, float scale, int minLevel, bool ripples = true) const {
        int level;
        if (water) {
            // Full detail only where the waves still lift the surface, and the coarsest where
            // the shading keeps nothing of them either, as a flat sheet is exact there (see
            // the water shader: the lift ends at 20 m, the ripples at 100 m).
            level = d < 20 ? 0 : !ripples || d >= 100 ? 3 : d < 60 ? 1 : 2;
        } else {
            // About the same screen size for a cell at every level.
            const float k = d / (spacing * scale * 11.f);
            level = k < 1 ? 0 : k < 2.2f ? 1 : k < 4.5f ? 2 : 3;
        }
        return std::clamp(std::max(level, minLevel), 0, GridLod::kLevels - 1);
    }
    void Release() {
        gl::DeleteVertexArrays(1, &vao);
        gl::DeleteBuffers(1, &vbo);
        gl::DeleteBuffers(1, &ibo);
    }
    void Create(const Mesh& mesh) {
        std::vector<float> v;
        v.reserve((mesh.vertexCount() + lod.skirtSources.size()) * gl_detail::kPlainFloats);
        for (size_t i = 0; i < mesh.vertexCount(); ++i) gl_detail::PushMeshVertex(v, mesh, i);
        for (uint32_t s : lod.skirtSources) gl_detail::PushMeshVertex(v, mesh, s, lod.skirtDrop);
        gl::GenVertexArrays(1, &vao);
        gl::GenBuffers(1, &vbo);
        gl::GenBuffers(1, &ibo);
        gl::BindVertexArray(vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl::BufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STATIC_DRAW);
        gl_detail::SetupLayout(false);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, lod.indices.size() * sizeof(uint32_t), lod.indices.data(), GL_STATIC_DRAW);
        gl::BindVertexArray(0);
    }
};

struct GlRenderer::Frame {
    Matrix4 view, proj, viewProj;
    Vector3 camPos;
    Vector3 camRight, camUp, camForward;
    Vector3 sunDir, sunColor, ambient;
    Vector3 skyTop, skyHorizon;
    RenderSettings settings;
    float seconds = 0;
    float farClip = 1000;
    int width = 0, height = 0;  // of the viewport, in pixels
    int fogMode = 0;
    float glint = 1;
    uint64_t stamp = 0;
    // z is 1 when a mirrored picture of the scene is bound for the water (texture unit 1),
    // drawn with mirrorViewProj.
    Vector3 mirror{0, 0, 0};
    Matrix4 mirrorViewProj{1.f};
    // The mirrored scene leaves out what lies wholly under the water (it cannot show above
    // it) and draws the ground a level coarser: the picture is small and rippled anyway.
    float cullBelow = -1e30f;
    int lodBias = 0;
    // Patches of a large mesh at least this far (on the ground) are drawn from its cheaper look.
    float farFrom = 1e30f;
    // A pass drawn only in part of its target culls against that part alone.
    bool narrowed = false;
    Matrix4 narrowViewProj{1.f};
    const Matrix4& CullViewProj() const { return narrowed ? narrowViewProj : viewProj; }
};

// A mesh picked for this camera, drawn once the pass it belongs to comes.
struct GlRenderer::Deferred {
    float distance;
    GpuMesh* mesh;
    GpuGrid* grid;
    GpuMesh* far;  // the cheaper look for far patches, or null
    Matrix4 model;
    float scale;
    const Material* material;
    const WaterSurface* water;
    const MeshRenderer* renderer;
    // A mesh cut into patches: how far its patches are drawn and how thinly (trees and
    // details by the terrain's settings).
    float reach = 1e30f, density = 1;
};

}  // namespace lakeside
