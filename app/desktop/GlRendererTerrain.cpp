#include "app/desktop/GlRendererParts.h"
#include "app/desktop/SunkParts.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/WaterSurface.h"

namespace lakeside {

using namespace gl_detail;

Color GlRenderer::BedColor(const Frame& f, const Terrain& t, float waterLevel) {
    // The ground's own colour under the water: its mean vertex colour there (sand, mostly)...
    std::shared_ptr<const Mesh> full = t.MeshForStep(1);
    const float base = t.transform->position().y;
    if (full && (bed_.mesh != full->id() || bed_.level != waterLevel)) {
        Vector3 sum(0);
        int n = 0;
        for (size_t i = 0; i < full->positions.size() && i < full->colors.size(); ++i)
            if (full->positions[i].y + base < waterLevel) {
                sum += Rgb(full->colors[i]);
                ++n;
            }
        bed_ = {full->id(), waterLevel, n ? sum / float(n) : Vector3(0.76f, 0.7f, 0.52f)};
    }
    // ...times its texture's mean and the material colour...
    Vector3 tex(1);
    if (const Material* m = t.material.get()) tex = TextureMean(m->texture) * Rgb(m->color);
    // ...lit as flat ground is by the terrain shader.
    const float wrap = std::max((-f.sunDir.y + 0.35f) / 1.35f, 0.f);
    const Vector3 light = f.ambient * 1.05f + f.sunColor * wrap * 0.85f;
    const Vector3 c = bed_.colour * tex * light;
    return Color(c.x, c.y, c.z, 1);
}

Vector3 GlRenderer::TextureMean(const std::string& name) {
    if (name.empty()) return Vector3(1);
    auto it = textureMeans_.find(name);
    if (it == textureMeans_.end()) {
        Vector3 mean(1);
        if (auto tx = TextureLibrary::Get(name); tx && !tx->rgba.empty()) {
            double c[3] = {0, 0, 0};
            for (size_t i = 0; i + 3 < tx->rgba.size(); i += 4)
                for (int k = 0; k < 3; ++k) c[k] += tx->rgba[i + k];
            const double px = double(tx->rgba.size() / 4) * 255.0;
            mean = Vector3(float(c[0] / px), float(c[1] / px), float(c[2] / px));
        }
        it = textureMeans_.emplace(name, mean).first;
    }
    return it->second;
}

const std::vector<SunkParts::Sphere>& GlRenderer::SunkPartsOf(const Deferred& d, const Terrain& t, float surface) {
    const std::shared_ptr<const Mesh> mesh = d.renderer->mesh();
    const std::shared_ptr<const Mesh> ground = t.MeshForStep(1);
    const uint64_t groundId = ground ? ground->id() : 0;
    UnderGround& u = underGround_[mesh->id()];
    if (u.version != mesh->version() || u.ground != groundId || u.model != d.model || u.surface != surface)
        u = {mesh->version(), groundId, d.model, surface,
             SunkParts::Find(*mesh, d.model, [&t](const Vector3& p) { return t.SampleHeight(p); }, surface)};
    return u.parts;
}

void GlRenderer::DrawGrid(const Frame& f, GpuGrid& g, const Matrix4& model, float scale, const Material& m, int shading,
                          const WaterSurface* ws, int minLevel, float plainFrom) {
    const Planes planes(f.CullViewProj());
    struct Pick {
        float distance;
        const GridLod::Range* range;
    };
    std::vector<Pick> picks;
    picks.reserve(g.lod.chunks.size());
    const bool ripples = (ws ? ws->renderMode : WaterSurface().renderMode) != WaterSurface::RenderMode::Simple;
    for (const GridLod::Chunk& c : g.lod.chunks) {
        if (TopOf(model, c.lo, c.hi) < f.cullBelow) continue;
        Vector3 centre = Vector3(model * Vector4((c.lo + c.hi) * 0.5f, 1));
        float radius = glm::length(c.hi - c.lo) * 0.5f * scale + (g.water ? 1.f : 0.f);
        if (!planes.Visible(centre, radius)) continue;
        const float d = std::max(0.f, glm::length(centre - f.camPos) - radius);
        const int level = std::min(g.LevelAt(d, scale, minLevel, ripples) + f.lodBias, GridLod::kLevels - 1);
        if (c.level[level].count) picks.push_back({d, &c.level[level]});
    }
    if (picks.empty()) return;
    // Near chunks first, so the far ones lose more pixels to the depth test.
    std::sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) { return a.distance < b.distance; });
    // Far off, a texture shrinks to about its mean colour: that colour costs no lookups.
    const bool textured = TextureFor(m.texture) != 0;
    const size_t plain = textured ? size_t(std::find_if(picks.begin(), picks.end(), [&](const Pick& pk) {
                                                   return pk.distance >= plainFrom;
                                               }) - picks.begin())
                                  : picks.size();
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    if (m.doubleSided) gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(g.vao);
    // The chunks in view, near first, in one draw per look.
    for (const bool near : {true, false}) {
        const size_t from = near ? 0 : plain, to = near ? plain : picks.size();
        if (from == to) continue;
        const Program* p = Use(f, shading, false, near && textured);
        if (!p) break;
        const int* u = p->loc;
        SetMaterial(f, *p, m, ws);
        if (!near) {
            const Vector3 c = Rgb(m.color) * TextureMean(m.texture);
            gl::Uniform4f(u[uColor], c.x, c.y, c.z, m.color.a);
        }
        gl::UniformMatrix4fv(u[uModel], 1, GL_FALSE, glm::value_ptr(model));
        gl::UniformMatrix3fv(u[uNormalMat], 1, GL_FALSE, glm::value_ptr(nm));
        for (size_t i = from; i < to; ++i) QueueRange(picks[i].range->first, picks[i].range->count);
        MultiDraw();
    }
    if (m.doubleSided) gl::Enable(GL_CULL_FACE);
}

// The lake bed under the water: a plain colour, and the ground round whatever reaches into the
// water in the depth buffer (see DrawCamera).
void GlRenderer::DrawBedUnderWater(World& world, const Camera& cam, const Frame& f, const Planes& planes,
                                   const Terrain& terrain, const std::vector<Deferred>& opaque,
                                   const std::vector<Deferred>& transparent) {
    float lowest = transparent.front().model[3].y;
    for (auto& d : transparent) lowest = std::min(lowest, d.model[3].y);
    const Color bed = BedColor(f, terrain, lowest);
    gl::ClearColor(bed.r, bed.g, bed.b, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    // Things reaching into the water (posts, rocks) must still end at the lake bed: the
    // ground round them goes into the depth buffer first, pushed a little back so its own
    // shaded pass later still wins the depth test.
    Vector3 waterLo(1e30f), waterHi(-1e30f);
    for (auto& d : transparent)
        for (const GridLod::Chunk& c : d.grid->lod.chunks) {
            const Vector3 a = Vector3(d.model * Vector4(c.lo, 1)), b = Vector3(d.model * Vector4(c.hi, 1));
            waterLo = glm::min(waterLo, glm::min(a, b));
            waterHi = glm::max(waterHi, glm::max(a, b));
        }
    // Up to the highest wave crest: nothing above it is in the water.
    float surface = -1e30f;
    for (auto& d : transparent)
        surface = std::max(surface, d.model[3].y + (d.water ? d.water->waveHeight : WaterSurface().waveHeight) * 1.75f + 0.05f);
    waterHi.y = std::max(waterHi.y, surface);
    std::vector<std::pair<Vector3, float>> wet;
    auto addIfWet = [&](const Vector3& c, float r, const Vector3& lo) {
        if (glm::length(glm::clamp(c, lo, waterHi) - c) <= r) wet.emplace_back(c, r);
    };
    // A patch wholly under the surface counts too: it may still reach below the bed.
    const Vector3 underLo(waterLo.x, -1e30f, waterLo.z);
    // A thing counts only where it sinks into the ground (the trees, reeds and rocks round the
    // lake are a mesh each, whose sphere would take in the lake). A skinned one, whose vertices
    // move, counts whole where it reaches into the water.
    for (auto& d : opaque) {
        if (!d.mesh) continue;
        const Vector3 centre = Vector3(d.model * Vector4(d.mesh->centre, 1));
        const float radius = d.mesh->radius * d.scale;
        if (glm::length(glm::clamp(centre, waterLo, waterHi) - centre) > radius) continue;  // all of it out of the water
        const Mesh* mesh = d.renderer ? d.renderer->mesh().get() : nullptr;
        if (!mesh || mesh->skinned()) {
            wet.emplace_back(centre, radius);
            continue;
        }
        for (const SunkParts::Sphere& part : SunkPartsOf(d, terrain, surface)) addIfWet(part.centre, part.radius, underLo);
    }
    // The bed's depth matters only under what reaches into the water: the rest of the ground is
    // shaded later over its own depth, and the water sheet hides the bed elsewhere. So the pass
    // is held to the part of the screen those things cover.
    int box[4] = {f.width, f.height, 0, 0};  // x0, y0, x1, y1 in pixels from the bottom left
    for (auto& [c, r] : wet) {
        bool behind = false;
        for (int k = 0; k < 8 && !behind; ++k) {
            const Vector3 corner = c + Vector3(k & 1 ? r : -r, k & 2 ? r : -r, k & 4 ? r : -r);
            const Vector4 clip = f.viewProj * Vector4(corner, 1);
            if (clip.w <= 1e-3f) {
                behind = true;  // a corner behind the eye: the projection says nothing, take it all
                break;
            }
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * float(f.width), y = (clip.y / clip.w * 0.5f + 0.5f) * float(f.height);
            box[0] = std::min(box[0], int(std::floor(std::max(x, -1.f))) - 1);
            box[1] = std::min(box[1], int(std::floor(std::max(y, -1.f))) - 1);
            box[2] = std::max(box[2], int(std::ceil(std::min(x, float(f.width) + 1))) + 1);
            box[3] = std::max(box[3], int(std::ceil(std::min(y, float(f.height) + 1))) + 1);
        }
        if (behind) {
            box[0] = box[1] = 0;
            box[2] = f.width;
            box[3] = f.height;
            break;
        }
    }
    box[0] = std::max(box[0], 0);
    box[1] = std::max(box[1], 0);
    box[2] = std::min(box[2], f.width);
    box[3] = std::min(box[3], f.height);
    if (!wet.empty() && box[2] > box[0] && box[3] > box[1]) {
        gl::Enable(GL_SCISSOR_TEST);
        gl::Scissor(box[0], box[1], box[2] - box[0], box[3] - box[1]);
        gl::UseProgram(depthProgram_);
        current_ = nullptr;
        gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        gl::Enable(GL_POLYGON_OFFSET_FILL);
        gl::PolygonOffset(0.f, 2.f);
        for (Terrain* t : world.FindObjectsOfType<Terrain>()) {
            if (!t->enabled() || !InMask(cam.cullingMask, *t->gameObject) || !t->material) continue;
            GpuGrid* g = TerrainGrid(*t);
            if (!g) continue;
            const int minLevel = t->LodStep() >= 4 ? 2 : t->LodStep() >= 2 ? 1 : 0;
            const Matrix4 model = glm::translate(Matrix4(1.f), t->transform->position());
            gl::UniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(model));
            gl::UniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(f.viewProj));
            gl::BindVertexArray(g->vao);
            for (const GridLod::Chunk& c : g->lod.chunks) {
                const Vector3 lo = Vector3(model * Vector4(c.lo, 1)), hi = Vector3(model * Vector4(c.hi, 1));
                bool touched = false;
                for (auto& [wc, wr] : wet) {
                    const Vector3 q = glm::clamp(wc, lo, hi);
                    touched = touched || glm::length(q - wc) <= wr;
                }
                const Vector3 centre = (lo + hi) * 0.5f;
                const float radius = glm::length(hi - lo) * 0.5f;
                if (!touched || !planes.Visible(centre, radius)) continue;
                const float d = std::max(0.f, glm::length(centre - f.camPos) - radius);
                const GridLod::Range& r = c.level[g->LevelAt(d, 1.f, minLevel)];
                gl::DrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                                 reinterpret_cast<void*>(uintptr_t(r.first) * sizeof(uint32_t)));
                ++stats_.drawCalls;
            }
        }
        gl::Disable(GL_POLYGON_OFFSET_FILL);
        gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl::Disable(GL_SCISSOR_TEST);
    }
}

void GlRenderer::DrawWaterSheet(const Frame& f, const std::vector<Deferred>& transparent) {
    // A flat sheet just below the lowest wave trough: the coarsest grid is enough, and
    // ground between it and the waves is still drawn and blended over as before.
    gl::UseProgram(depthProgram_);
    current_ = nullptr;
    gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (auto& d : transparent) {
        const float trough = (d.water ? d.water->waveHeight : WaterSurface().waveHeight) * 1.75f + 0.05f;
        const Matrix4 model = glm::translate(Matrix4(1.f), Vector3(0, -trough, 0)) * d.model;
        gl::UniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(model));
        gl::UniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(f.viewProj));
        // The grid is flat at rest, so one quad over its extent is the whole sheet.
        Vector3 lo(1e30f), hi(-1e30f);
        for (const GridLod::Chunk& c : d.grid->lod.chunks) {
            lo = glm::min(lo, c.lo);
            hi = glm::max(hi, c.hi);
        }
        const Vector3 n(0, 1, 0);
        const Color white;
        std::vector<float> quad;
        for (const Vector2& p : {Vector2(lo.x, lo.z), Vector2(lo.x, hi.z), Vector2(hi.x, hi.z), Vector2(lo.x, lo.z),
                                 Vector2(hi.x, hi.z), Vector2(hi.x, lo.z)})
            PushVertex(quad, Vector3(p.x, 0, p.y), n, white, Vector2(0));
        gl::BindVertexArray(dynVao_);
        gl::BindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        const size_t bytes = quad.size() * sizeof(float);
        dynCapacity_ = std::max(bytes, dynCapacity_);
        gl::BufferData(GL_ARRAY_BUFFER, dynCapacity_, nullptr, GL_STREAM_DRAW);
        gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, quad.data());
        gl::Disable(GL_CULL_FACE);
        gl::DrawArrays(GL_TRIANGLES, 0, 6);
        gl::Enable(GL_CULL_FACE);
        ++stats_.drawCalls;
    }
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlRenderer::DrawTerrains(World& world, const Camera& cam, const Frame& f) {
    for (Terrain* t : world.FindObjectsOfType<Terrain>()) {
        if (!t->enabled() || !InMask(cam.cullingMask, *t->gameObject) || !t->material) continue;
        Matrix4 model = glm::translate(Matrix4(1.f), t->transform->position());
        const int minLevel = t->LodStep() >= 4 ? 2 : t->LodStep() >= 2 ? 1 : 0;
        if (GpuGrid* g = TerrainGrid(*t)) {
            DrawGrid(f, *g, model, 1.f, *t->material, t->material->lit ? kLitVertex : kUnlit, nullptr, minLevel,
                     t->basemapDistance);
        } else if (GpuMesh* gm = Upload(t->MeshForStep(t->LodStep()))) {
            DrawMesh(f, *gm, model, *t->material, nullptr, nullptr);
        }
    }
}

}  // namespace lakeside
