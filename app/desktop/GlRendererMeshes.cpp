/*
 * Picks the meshes one camera sees and draws them. CollectMeshes uploads and culls each renderer's
 * mesh and files it as a Deferred record in the opaque or the transparent list; DrawOpaque and
 * DrawTransparent later sort those lists and send each record to DrawGrid or DrawMesh. For a mesh
 * cut into patches, DrawMesh chooses patches, collects their index ranges with QueueRange and
 * issues them through MultiDraw. The records hold raw pointers to GPU meshes, materials and
 * renderers, so the lists must be used up while those still live.
 */
#include "app/desktop/GlRendererParts.h"

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"
#include "platform/render/WaterSurface.h"

namespace lakeside {

using namespace gl_detail;

// Uniforms go to the program in use, so p must already have been made current by Use.
void GlRenderer::SetMaterial(const Frame& f, const Program& p, const Material& m, const WaterSurface* ws) {
    const int* u = p.loc;
    gl::Uniform4f(u[uColor], m.color.r, m.color.g, m.color.b, m.color.a);
    gl::Uniform3f(u[uEmission], m.emission.r, m.emission.g, m.emission.b);
    BindTexture(TextureFor(m.texture));
    gl::Uniform2f(u[uTexScale], m.textureScale.x, m.textureScale.y);
    gl::Uniform1f(u[uSmooth], m.smoothness);
    if (m.water) {
        // Water without a WaterSurface component takes a default one's values, so it never
        // inherits the waves and colours of the water drawn before it.
        WaterSurface defaults;
        const WaterSurface& w = ws ? *ws : defaults;
        gl::Uniform3f(u[uWave], w.waveHeight, w.waveScale, w.waveSpeed);
        gl::Uniform1i(u[uWaterMode], int(w.renderMode));
        gl::Uniform4f(u[uShallow], w.shallowColor.r, w.shallowColor.g, w.shallowColor.b, w.shallowColor.a);
        gl::Uniform4f(u[uDeep], w.deepColor.r, w.deepColor.g, w.deepColor.b, w.deepColor.a);
    }
}

// Draws one mesh with the material's shader, water taking precedence over lit. The pick applies
// only to meshes cut into patches; an uncut mesh is drawn whole whatever the pick says.
void GlRenderer::DrawMesh(const Frame& f, GpuMesh& gm, const Matrix4& model, const Material& m, const WaterSurface* ws,
                          const std::vector<Matrix4>* bones, const PatchPick& pick) {
    const bool skinned = bones && !bones->empty();
    const Program* p = Use(f, m.water ? kWater : m.lit ? kLit : kUnlit, skinned, TextureFor(m.texture) != 0);
    if (!p) return;
    const int* u = p->loc;
    SetMaterial(f, *p, m, ws);
    gl::UniformMatrix4fv(u[uModel], 1, GL_FALSE, glm::value_ptr(model));
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: stretching
    // x by 2 halves a normal's x.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    gl::UniformMatrix3fv(u[uNormalMat], 1, GL_FALSE, glm::value_ptr(nm));
    if (skinned)
        gl::UniformMatrix4fv(u[uBones], GLsizei(std::min<size_t>(bones->size(), kMaxBones)), GL_FALSE,
                             glm::value_ptr((*bones)[0]));
    if (m.doubleSided) gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(gm.vao);
    if (gm.clusters.empty()) {
        gl::DrawElements(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += gm.indexCount / 3;
    } else {
        // Only the patches in view, in one draw.
        const Planes planes(f.CullViewProj());
        // The longest axis of the model matrix, so that a bounding radius multiplied by it still
        // encloses the patch under uneven scale.
        const float scale = std::sqrt(std::max({glm::dot(Vector3(model[0]), Vector3(model[0])),
                                                glm::dot(Vector3(model[1]), Vector3(model[1])),
                                                glm::dot(Vector3(model[2]), Vector3(model[2]))}));
        const bool all = pick.from <= 0 && pick.to >= 1e30f;
        for (const MeshClusters::Cluster& c : gm.clusters) {
            if (TopOf(model, c.lo, c.hi) < f.cullBelow) continue;
            if (!all) {
                // By the patch's square alone, so the full and the cheaper look agree on it.
                const Vector2 mid = (c.squareLo + c.squareHi) * 0.5f;
                const Vector3 at = Vector3(model * Vector4(mid.x, 0, mid.y, 1));
                // Distance on the ground to the near edge of the circle round the patch's square,
                // zero when the camera stands inside it. A 20 by 20 m square centred 100 m away
                // counts as about 85.9 m.
                const float d = std::max(0.f, glm::length(Vector2(at.x - f.camPos.x, at.z - f.camPos.z)) -
                                                  glm::length(c.squareHi - c.squareLo) * 0.5f * scale);
                // The range includes its start but not its end, so two picks that meet at a
                // distance neither share a patch nor lose one.
                if (d < pick.from || d >= pick.to) continue;
            }
            const Vector3 centre = Vector3(model * Vector4((c.lo + c.hi) * 0.5f, 1));
            const uint32_t count = c.CountAt(pick.density);
            if (count && planes.Visible(centre, glm::length(c.hi - c.lo) * 0.5f * scale)) QueueRange(c.first, count);
        }
        MultiDraw();
    }
    if (m.doubleSided) gl::Enable(GL_CULL_FACE);
}

// Both vectors grow together, one count per byte offset. A range starting at index 300 lies at
// byte 1200; if the last queued range is 300 indices from byte 0, it ends there too and simply
// grows to cover both.
void GlRenderer::QueueRange(uint32_t first, uint32_t count) {
    const void* at = reinterpret_cast<const void*>(uintptr_t(first) * sizeof(uint32_t));
    if (!drawCounts_.empty() &&
        reinterpret_cast<uintptr_t>(drawOffsets_.back()) + uintptr_t(drawCounts_.back()) * sizeof(uint32_t) ==
            reinterpret_cast<uintptr_t>(at)) {
        drawCounts_.back() += int(count);
    } else {
        drawCounts_.push_back(int(count));
        drawOffsets_.push_back(at);
    }
    stats_.triangles += int(count / 3);
}

// The offsets refer to the index buffer of the bound vertex array, so the queue must be drawn
// before another mesh is bound. Clearing it keeps the memory but stops these ranges from leaking
// into the next mesh's draw.
void GlRenderer::MultiDraw() {
    if (!drawCounts_.empty()) {
        gl::MultiDrawElements(GL_TRIANGLES, drawCounts_.data(), GL_UNSIGNED_INT, drawOffsets_.data(),
                              GLsizei(drawCounts_.size()));
        ++stats_.drawCalls;
    }
    drawCounts_.clear();
    drawOffsets_.clear();
}

void GlRenderer::CollectMeshes(World& world, const Camera& cam, const Frame& f, const Planes& planes,
                               const Terrain* terrain, std::vector<Deferred>& opaque,
                               std::vector<Deferred>& transparent) {
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !r->material) continue;
        if (!InMask(cam.cullingMask, *r->gameObject)) continue;
        auto mesh = r->mesh();
        GpuMesh* gm = Upload(mesh);
        if (!gm) continue;
        Matrix4 model = Rigid(*r->transform);
        Vector3 centre = Vector3(model * Vector4(gm->centre, 1));
        Vector3 ls = r->transform->lossyScale();
        // The largest axis scale, taken as absolute since a mirrored object has a negative one,
        // keeps the bounding sphere large enough.
        const float scale = std::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)});
        float radius = gm->radius * scale;
        if (centre.y + radius < f.cullBelow) continue;
        const float dist = glm::length(centre - f.camPos);
        // A mesh cut into patches (a location's trees or reeds round the lake) is held to the
        // terrain's distances patch by patch, and its details thinned part by part, when drawn.
        float reach = 1e30f, density = 1;
        if (terrain && !gm->clusters.empty()) {
            if (r->detail == MeshRenderer::Detail::Tree) reach = terrain->treeDistance;
            if (r->detail == MeshRenderer::Detail::Detail) {
                reach = terrain->detailObjectDistance;
                density = Mathf::Clamp01(terrain->detailObjectDensity);
            }
        } else if (terrain && r->detail != MeshRenderer::Detail::None && mesh->pieces.size() <= 1) {
            // (A mesh of many parts too small to cut is drawn whole: its middle says nothing.)
            if (r->detail == MeshRenderer::Detail::Tree && dist > terrain->treeDistance) continue;
            if (r->detail == MeshRenderer::Detail::Detail) {
                if (dist > terrain->detailObjectDistance) continue;
                // Thin details by a stable per-object hash so they do not flicker.
                uint32_t h = uint32_t(mesh->id() * 2654435761u) ^ uint32_t(reinterpret_cast<uintptr_t>(r) >> 4);
                h = (h ^ (h >> 15)) * 2246822519u;
                if (float(h & 0xffff) / 65535.f > terrain->detailObjectDensity) continue;
            }
        }
        // Waves lift water beyond its resting bounds, so it gets a metre of slack.
        if (!planes.Visible(centre, radius + (r->material->water ? 1.f : 0.f))) continue;
        // The built-in water grid is drawn in chunks with less detail far away.
        GpuGrid* grid = r->material->water && r->meshName == "water" ? WaterGrid(r->params) : nullptr;
        GpuMesh* far = nullptr;
        if (!r->farMeshName.empty() && !gm->clusters.empty() && !r->material->water) {
            far = Upload(r->farMesh());
            // An uncut cheaper mesh would ignore the distance range and be drawn whole over the
            // full one, so it is dropped and the full mesh serves at all distances.
            if (far && far->clusters.empty()) far = nullptr;
        }
        Deferred d{dist, gm, grid, far, model, scale, r->material.get(), nullptr, r, reach, density};
        const WaterSurface* surface = r->material->water ? r->GetComponent<WaterSurface>() : nullptr;
        if (surface && surface->renderMode == WaterSurface::RenderMode::Simple && grid) {
            // Simple water is a matte sheet all but opaque: drawn as ground, it hides the lake
            // bed by the depth test and needs neither blending nor the bed's own passes.
            d.water = surface;
            // Only simple water with a grid gets here; other water joins the blended list even
            // when its material is not marked transparent.
            opaque.push_back(d);
        } else if (r->material->transparent || r->material->water) {
            d.water = surface;
            transparent.push_back(d);
        } else {
            opaque.push_back(d);
        }
    }
}

// Opaque surfaces near to far, so hidden pixels fail the depth test before shading.
void GlRenderer::DrawOpaque(const Frame& f, std::vector<Deferred>& opaque) {
    std::vector<Matrix4> bones;
    std::sort(opaque.begin(), opaque.end(), [](const Deferred& a, const Deferred& b) { return a.distance < b.distance; });
    for (auto& d : opaque) {
        const Mesh* mesh = d.renderer->mesh().get();
        const std::vector<Matrix4>* bonePtr = nullptr;
        if (mesh && mesh->skinned() && !d.renderer->bones.empty()) {
            bones.clear();
            // DrawMesh still sends the model matrix, so the bones are brought back from world
            // space into the mesh's own space. Otherwise the object's placement would count twice.
            Matrix4 toLocal = glm::inverse(d.model);
            for (size_t i = 0; i < mesh->bindPoses.size() && i < size_t(kMaxBones); ++i) {
                GameObject* b = i < d.renderer->bones.size() ? d.renderer->bones[i].get() : nullptr;
                // A missing bone gets an identity matrix rather than being skipped, which keeps
                // later matrices at the indices the vertices refer to.
                bones.push_back(b ? toLocal * b->transform.localToWorldMatrix() * mesh->bindPoses[i] : Matrix4(1.f));
            }
            bonePtr = &bones;
        }
        if (d.grid) DrawGrid(f, *d.grid, d.model, d.scale, *d.material, kWater, d.water, WaterMinLevel(d.water));
        else if (d.far && f.farFrom < 1e30f) {
            // The full look covers the patches up to farFrom and the cheaper one the rest up to
            // reach. With farFrom 80 and reach 200 they split at 80; with reach 50 the full look
            // ends at 50 and the second draw is left out.
            DrawMesh(f, *d.mesh, d.model, *d.material, nullptr, nullptr, {0, std::min(f.farFrom, d.reach), d.density});
            if (f.farFrom < d.reach) DrawMesh(f, *d.far, d.model, *d.material, nullptr, nullptr, {f.farFrom, d.reach, d.density});
        } else {
            DrawMesh(f, *d.mesh, d.model, *d.material, nullptr, bonePtr, {0, d.reach, d.density});
        }
    }
}

// Simple water shades no waves, so a coarser grid does: every fourth vertex, which still
// rocks with the waves near by and, all of one level there, shows no cracks.
int GlRenderer::WaterMinLevel(const WaterSurface* water) {
    return water && water->renderMode == WaterSurface::RenderMode::Simple ? 2 : 0;
}

// Blended surfaces, far to near.
void GlRenderer::DrawTransparent(const Frame& f, std::vector<Deferred>& transparent) {
    // Blending mixes with what is already in the picture, so nearer surfaces must come after those
    // seen through them.
    std::sort(transparent.begin(), transparent.end(), [](const Deferred& a, const Deferred& b) { return a.distance > b.distance; });
    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that coverage builds up in the target: 0.5 over 0.5 gives 0.75,
    // where the colour factors would give 0.5. Blending is still on when this returns.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (auto& d : transparent) {
        if (d.grid) DrawGrid(f, *d.grid, d.model, d.scale, *d.material, kWater, d.water, WaterMinLevel(d.water));
        else DrawMesh(f, *d.mesh, d.model, *d.material, d.water, nullptr);
    }
}

}  // namespace lakeside
