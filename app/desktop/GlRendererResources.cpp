/*
 * Builds GL objects the first time they are asked for and hands back the cached ones after that.
 * Textures are cached by name, meshes and terrain grids by mesh id, water grids by size and cell
 * count. Mesh and terrain entries hold only a weak link to their source, and Collect frees those
 * whose source is gone; textures and water grids are left alone there. The calls need a current GL
 * context, and they change bindings as they go.
 */
#include "app/desktop/GlRendererParts.h"

#include "platform/engine/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"
#include "platform/render/TextureLibrary.h"

namespace lakeside {

using namespace gl_detail;

void GlRenderer::BindTexture(unsigned texture) {
    if (!texture) texture = whiteTexture_;
    // Holds only as long as code that binds a 2D texture directly also updates boundTexture_, as
    // TextureFor does.
    if (texture == boundTexture_) return;
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, texture);
    boundTexture_ = texture;
}

unsigned GlRenderer::TextureFor(const std::string& name) {
    if (name.empty()) return 0;
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    unsigned id = 0;
    if (auto t = TextureLibrary::Get(name)) {
        gl::GenTextures(1, &id);
        gl::BindTexture(GL_TEXTURE_2D, id);
        boundTexture_ = id;
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
        gl::GenerateMipmap(GL_TEXTURE_2D);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const int wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    // A name the library lacks is stored as 0, so it is looked up there only once.
    textures_[name] = id;
    return id;
}

GlRenderer::GpuMesh* GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->indices.empty()) return nullptr;
    auto& gm = meshes_[mesh->id()];
    // An entry whose mesh has died is rebuilt even if id and version still match.
    if (gm.vao && gm.version == mesh->version() && !gm.owner.expired()) return &gm;
    if (!mesh->Valid()) {
        // Bad data is skipped, not drawn half-way; say so once.
        if (gm.version != mesh->version() + 1) Log::Warn("render: mesh {} has inconsistent data; not drawn", mesh->id());
        gm.version = mesh->version() + 1;
        return nullptr;
    }
    const bool skin = mesh->skinned();
    std::vector<float> v;
    v.reserve(mesh->vertexCount() * (skin ? kFloatsPerVertex : kPlainFloats));
    for (size_t i = 0; i < mesh->vertexCount(); ++i) {
        PushMeshVertex(v, *mesh, i);
        if (skin) {
            auto bi = mesh->boneIndices[i];
            Vector4 bw = mesh->boneWeights[i];
            v.insert(v.end(), {float(bi.x), float(bi.y), float(bi.z), float(bi.w), bw.x, bw.y, bw.z, bw.w});
        }
    }
    if (gm.vao) {
        // The layout may change with the data (skinned or not): start from a clean vertex array.
        gl::DeleteVertexArrays(1, &gm.vao);
        gl::DeleteBuffers(1, &gm.vbo);
        gl::DeleteBuffers(1, &gm.ibo);
    }
    gl::GenVertexArrays(1, &gm.vao);
    gl::GenBuffers(1, &gm.vbo);
    gl::GenBuffers(1, &gm.ibo);
    // The vertex array records the attribute layout and the index buffer, so it is bound before
    // both are set and unbound after.
    gl::BindVertexArray(gm.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STATIC_DRAW);
    SetupLayout(skin);
    // A large still mesh goes up patch by patch, so only the patches in view are drawn.
    MeshClusters patches = skin ? MeshClusters{} : MeshClusters::Build(*mesh);
    // Cluster ranges refer to the reordered list, so the two must be used together; without
    // clusters the mesh's own order goes up.
    const std::vector<uint32_t>& indices = patches.clusters.empty() ? mesh->indices : patches.indices;
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STATIC_DRAW);
    gl::BindVertexArray(0);
    gm.clusters = std::move(patches.clusters);
    gm.indexCount = int(mesh->indices.size());
    gm.version = mesh->version();
    gm.owner = mesh;
    Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    gm.centre = (lo + hi) * 0.5f;
    // Half the box diagonal: a 6 by 2 by 3 box gives 7 * 0.5 = 3.5, a sphere that encloses every
    // corner.
    gm.radius = glm::length(hi - lo) * 0.5f;
    return &gm;
}

GlRenderer::GpuGrid* GlRenderer::TerrainGrid(const Terrain& t) {
    std::shared_ptr<const Mesh> full = t.MeshForStep(1);
    if (!full || full->indices.empty()) return nullptr;
    auto& slot = terrains_[full->id()];
    if (slot && !slot->owner.expired()) return slot.get();
    // Checked once, when the grid is made, not on every frame it is drawn.
    if (!full->Valid()) return nullptr;
    if (slot) slot->Release();
    slot = std::make_unique<GpuGrid>();
    // At least two points per side keeps the divisions by rx - 1 and rz - 1 below from hitting
    // zero.
    const int rx = std::max(2, t.resolutionX()), rz = std::max(2, t.resolutionZ());
    slot->lod = GridLod::Build(rx, rz, full->positions, 32, true);
    // The grid left in the slot has no owner, which counts as expired: the next call builds anew
    // and Collect drops it.
    if (slot->lod.chunks.empty()) return nullptr;
    slot->owner = full;
    slot->spacing = std::max(1e-3f, std::min(t.size().x / float(rx - 1), t.size().z / float(rz - 1)));
    slot->Create(*full);
    return slot.get();
}

GlRenderer::GpuGrid* GlRenderer::WaterGrid(const MeshParams& p) {
    // The clamped count is part of the key, so segments of 0 and 1 share one grid, as do 1024 and
    // 5000.
    const int cells = std::clamp(p.segments, 1, 1024);
    auto& slot = waters_[{p.size.x, p.size.z, cells}];
    if (slot) return slot.get();
    Mesh m = Mesh::WaterGrid(p.size.x, p.size.z, cells);
    auto g = std::make_unique<GpuGrid>();
    // Smaller chunks than the ground's: the full-detail ring round the angler stays small.
    g->lod = GridLod::Build(cells + 1, cells + 1, m.positions, 16, false);
    if (g->lod.chunks.empty()) return nullptr;
    g->water = true;
    g->spacing = std::max(1e-3f, std::min(p.size.x, p.size.z) / float(cells));
    g->Create(m);
    slot = std::move(g);
    return slot.get();
}

void GlRenderer::Collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            gl::DeleteVertexArrays(1, &it->second.vao);
            gl::DeleteBuffers(1, &it->second.vbo);
            gl::DeleteBuffers(1, &it->second.ibo);
            // underGround_ uses the same mesh id as key; it is cleared before erase makes the
            // iterator invalid.
            underGround_.erase(it->first);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = terrains_.begin(); it != terrains_.end();) {
        if (!it->second || it->second->owner.expired()) {
            if (it->second) it->second->Release();
            it = terrains_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lakeside
