/*
 * Builds line ribbons and particle cards as world-space triangles on the CPU and streams them to
 * the GPU through one shared dynamic vertex buffer. DrawLines gathers the ribbons of the camera's
 * lines into a single draw, while DrawParticles makes one draw per system because each has its own
 * texture. Both fill the caller's vertex list and hand it to DrawDynamic; DrawLines appends
 * without clearing, so whatever the list already holds is drawn too.
 */
#include "app/desktop/GlRendererParts.h"

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"

namespace lakeside {

using namespace gl_detail;

void GlRenderer::DrawDynamic(const Frame& f, const std::vector<float>& verts, unsigned texture, bool additive) {
    if (verts.empty()) return;
    Material m;
    m.lit = false;
    const Program* p = Use(f, kUnlit, false, texture != 0);
    if (!p) return;
    const int* u = p->loc;
    // SetMaterial binds the default material's own texture, so the caller's texture has to be
    // bound after it.
    SetMaterial(f, *p, m, nullptr);
    BindTexture(texture);
    Matrix4 id(1.f);
    glm::mat3 nm(1.f);
    gl::UniformMatrix4fv(u[uModel], 1, GL_FALSE, glm::value_ptr(id));
    gl::UniformMatrix3fv(u[uNormalMat], 1, GL_FALSE, glm::value_ptr(nm));
    gl::BindVertexArray(dynVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    const size_t bytes = verts.size() * sizeof(float);
    if (bytes > dynCapacity_) {
        // Growth at least doubles: with 1000 bytes held, a need for 1200 gives 2000, and a need
        // for 5000 gives 5000.
        dynCapacity_ = std::max(bytes, dynCapacity_ * 2);
        gl::BufferData(GL_ARRAY_BUFFER, dynCapacity_, nullptr, GL_STREAM_DRAW);
    } else {
        // A fresh store each time: no waiting on the draw that still reads the old one.
        gl::BufferData(GL_ARRAY_BUFFER, dynCapacity_, nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, verts.data());
    if (additive) gl::BlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Ribbons and cards are built from cross products and may wind either way, so culling would
    // drop some of them. It goes back on for the passes that count on it.
    gl::Disable(GL_CULL_FACE);
    gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size() / kPlainFloats));
    gl::Enable(GL_CULL_FACE);
    if (additive) gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ++stats_.drawCalls;
}

// Lines: ribbons turned toward the camera.
void GlRenderer::DrawLines(World& world, const Camera& cam, const Frame& f, int height, std::vector<float>& verts) {
    for (LineRenderer* l : world.FindObjectsOfType<LineRenderer>()) {
        if (!l->enabled() || l->positionCount() < 2) continue;
        if (!InMask(cam.cullingMask, *l->gameObject)) continue;
        const Color mc = l->material ? l->material->color : Color();
        for (int i = 0; i + 1 < l->positionCount(); ++i) {
            Vector3 a = l->WorldPoint(i), b = l->WorldPoint(i + 1);
            Vector3 dir = b - a;
            // A segment of no length has no direction, and normalizing it would put NaN into the
            // vertices.
            if (glm::length(dir) < 1e-6f) continue;
            Vector3 mid = (a + b) * 0.5f;
            // Perpendicular to both the segment and the line of sight, which turns the ribbon's
            // flat side to the camera. The product vanishes when the segment points straight at
            // the eye, hence the skip below.
            Vector3 side = glm::cross(glm::normalize(dir), glm::normalize(f.camPos - mid));
            if (glm::length(side) < 1e-6f) continue;
            side = glm::normalize(side);
            // Never thinner than about a pixel, so a fishing line stays visible far out.
            auto widthAt = [&](int k, const Vector3& p) {
                // The world size of one pixel at p's distance: with a 60 degree view 1080 pixels
                // high, a point 100 m off gives about 0.107 m, so the ribbon is at least 0.128 m
                // wide there.
                float px = glm::length(p - f.camPos) * 2.f * std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad) / std::max(1, height);
                return std::max(l->WidthAt(k), px * 1.2f) * 0.5f;
            };
            Vector3 sa = side * widthAt(i, a), sb = side * widthAt(i + 1, b);
            Color ca = l->ColorAt(i), cb = l->ColorAt(i + 1);
            ca = Color(ca.r * mc.r, ca.g * mc.g, ca.b * mc.b, ca.a * mc.a);
            cb = Color(cb.r * mc.r, cb.g * mc.g, cb.b * mc.b, cb.a * mc.a);
            Vector3 n(0, 1, 0);
            PushVertex(verts, a - sa, n, ca, {0, 0.5f});
            PushVertex(verts, a + sa, n, ca, {0, 0.5f});
            PushVertex(verts, b + sb, n, cb, {0, 0.5f});
            PushVertex(verts, a - sa, n, ca, {0, 0.5f});
            PushVertex(verts, b + sb, n, cb, {0, 0.5f});
            PushVertex(verts, b - sb, n, cb, {0, 0.5f});
        }
    }
    DrawDynamic(f, verts, 0, false);
}

// Particles: camera-facing cards, or streaks along their motion.
void GlRenderer::DrawParticles(World& world, const Frame& f, std::vector<float>& verts) {
    // Lower quality draws an even share of the particles, so rain thins out rather than stopping.
    const float share = QualitySettings::ParticleShare(RenderSystem::Of(world).qualityLevel);
    for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || ps->particles().empty()) continue;
        verts.clear();
        const bool local = ps->simulationSpace == ParticleSystem::Space::Local;
        float credit = 0;
        for (const auto& p : ps->particles()) {
            // Each particle adds its share and is drawn once a whole one is saved up: at 0.5 every
            // second particle is drawn, at 0.25 every fourth.
            credit += share;
            if (credit < 1.f) continue;
            credit -= 1.f;
            float t = Mathf::Clamp01(p.age / p.lifetime);
            // Half the card's side, going from full size at birth to endSize times that at death:
            // size 0.2 with endSize 3 gives 0.2 halfway through.
            float size = p.size * (1.f + (ps->endSize - 1.f) * t) * 0.5f;
            Color c = p.color;
            c.a *= 1.f + (ps->endAlpha - 1.f) * t;
            // Full opacity is reached after 0.05 s of age.
            c.a *= Mathf::Clamp01(p.age * 20.f);  // no pop-in
            Vector3 pos = local ? ps->transform->TransformPoint(p.position) : p.position;
            Vector3 right = f.camRight * size, up = f.camUp * size;
            if (ps->stretch && glm::length(p.velocity) > 1e-3f) {
                Vector3 v = local ? ps->transform->TransformDirection(p.velocity) : p.velocity;
                // The half-length grows with speed: a half size of 0.01 at 10 m/s becomes 0.31.
                up = glm::normalize(v) * (size + glm::length(v) * 0.03f);
                Vector3 side = glm::cross(glm::normalize(v), glm::normalize(f.camPos - pos));
                // Motion straight along the line of sight leaves no side direction, so the card
                // keeps the camera's right.
                right = glm::length(side) > 1e-6f ? glm::normalize(side) * size * 0.25f : right;
            }
            Vector3 n(0, 1, 0);
            Vector3 a = pos - right - up, b = pos + right - up, cc = pos + right + up, d = pos - right + up;
            PushVertex(verts, a, n, c, {0, 0});
            PushVertex(verts, b, n, c, {1, 0});
            PushVertex(verts, cc, n, c, {1, 1});
            PushVertex(verts, a, n, c, {0, 0});
            PushVertex(verts, cc, n, c, {1, 1});
            PushVertex(verts, d, n, c, {0, 1});
        }
        DrawDynamic(f, verts, TextureFor(ps->texture), false);
    }
}

}  // namespace lakeside
