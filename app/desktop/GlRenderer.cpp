#include "app/desktop/GlRendererParts.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/PlaneOnScreen.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/IconRegistry.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Terrain.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/WaterSurface.h"

namespace lakeside {

using namespace gl_detail;

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (!ready_) return;
    for (auto& [id, m] : meshes_) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, g] : terrains_) g->Release();
    for (auto& [key, g] : waters_) g->Release();
    for (auto& [n, t] : textures_) gl::DeleteTextures(1, &t);
    for (auto& [n, t] : icons_) gl::DeleteTextures(1, &t);
    gl::DeleteTextures(1, &whiteTexture_);
    if (mirrorFbo_) {
        gl::DeleteFramebuffers(1, &mirrorFbo_);
        gl::DeleteTextures(1, &mirrorTexture_);
        gl::DeleteRenderbuffers(1, &mirrorDepth_);
    }
    if (sceneFbo_) {
        gl::DeleteFramebuffers(1, &sceneFbo_);
        gl::DeleteRenderbuffers(1, &sceneColor_);
        gl::DeleteRenderbuffers(1, &sceneDepth_);
    }
    for (auto& [key, p] : programs_) gl::DeleteProgram(p.id);
    gl::DeleteProgram(skyProgram_);
    gl::DeleteProgram(depthProgram_);
    gl::DeleteVertexArrays(1, &skyVao_);
    gl::DeleteVertexArrays(1, &dynVao_);
    gl::DeleteBuffers(1, &dynVbo_);
    if (iconFbo_) gl::DeleteFramebuffers(1, &iconFbo_);
    if (iconDepth_) gl::DeleteRenderbuffers(1, &iconDepth_);
}

bool GlRenderer::Init(std::string& error) {
    skyProgram_ = Link(kSkyVs, kSkyFs, error);
    if (!skyProgram_) return false;
    depthProgram_ = Link(kDepthVs, kDepthFs, error);
    if (!depthProgram_) return false;
    depthModel_ = gl::GetUniformLocation(depthProgram_, "uModel");
    depthViewProj_ = gl::GetUniformLocation(depthProgram_, "uViewProj");
    // The variants every scene needs are built now, so a broken driver shows at start-up.
    ready_ = true;
    for (int fog = 0; fog < 4; ++fog)
        for (int shading : {kUnlit, kLit, kLitVertex, kWater})
            if (!Use(Frame{}, shading, false) || !Use(Frame{}, shading, false, false)) {
                error = "the world shaders do not build on this driver";
                ready_ = false;
                return false;
            }
    for (const char* n : {"uInvViewProj", "uTop", "uHorizon", "uBottom", "uTint", "uClouds", "uCover", "uSunDir",
                          "uSunColor", "uTime", "uFogColor", "uFogAmount"})
        skyUniforms_[n] = gl::GetUniformLocation(skyProgram_, n);
    gl::GenVertexArrays(1, &skyVao_);
    gl::GenVertexArrays(1, &dynVao_);
    gl::GenBuffers(1, &dynVbo_);
    gl::BindVertexArray(dynVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    SetupLayout(false);
    gl::BindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &whiteTexture_);
    gl::BindTexture(GL_TEXTURE_2D, whiteTexture_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::UseProgram(0);
    current_ = nullptr;
    return true;
}

const GlRenderer::Program* GlRenderer::Use(const Frame& f, int shading, bool skinned, bool textured) {
    const int key = VariantKey(shading, skinned, f.fogMode, textured);
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        std::string defs = "#version 330 core\n#define SHADING " + std::to_string(shading) + "\n#define FOG_MODE " +
                           std::to_string(f.fogMode) + "\n" + (skinned ? "#define SKINNED 1\n" : "") +
                           (textured ? "" : "#define NO_TEX 1\n");
        std::string error;
        Program p;
        p.id = Link(defs + kMainVs, defs + kMainFs, error);
        if (!p.id) {
            Log::Error("render: {}", error);
            return nullptr;
        }
        for (int i = 0; i < kUniformCount; ++i) p.loc[i] = gl::GetUniformLocation(p.id, kUniformNames[i]);
        it = programs_.emplace(key, p).first;
    }
    Program& p = it->second;
    if (current_ != &p) {
        gl::UseProgram(p.id);
        current_ = &p;
    }
    if (p.stamp != f.stamp) {
        // What every draw of this frame shares, set once per program.
        p.stamp = f.stamp;
        const int* u = p.loc;
        gl::UniformMatrix4fv(u[uViewProj], 1, GL_FALSE, glm::value_ptr(f.viewProj));
        gl::Uniform3f(u[uSunDir], f.sunDir.x, f.sunDir.y, f.sunDir.z);
        gl::Uniform3f(u[uSunColor], f.sunColor.x, f.sunColor.y, f.sunColor.z);
        gl::Uniform3f(u[uAmbient], f.ambient.x, f.ambient.y, f.ambient.z);
        gl::Uniform3f(u[uSkyTop], f.skyTop.x, f.skyTop.y, f.skyTop.z);
        gl::Uniform3f(u[uSkyHorizon], f.skyHorizon.x, f.skyHorizon.y, f.skyHorizon.z);
        gl::Uniform3f(u[uCamPos], f.camPos.x, f.camPos.y, f.camPos.z);
        gl::Uniform1f(u[uTime], f.seconds);
        gl::Uniform1i(u[uTex], 0);
        gl::Uniform1i(u[uMirrorTex], 1);
        gl::Uniform3f(u[uMirror], f.mirror.x, f.mirror.y, f.mirror.z);
        gl::UniformMatrix4fv(u[uMirrorViewProj], 1, GL_FALSE, glm::value_ptr(f.mirrorViewProj));
        gl::Uniform1f(u[uGlint], f.glint);
        const RenderSettings& s = f.settings;
        gl::Uniform3f(u[uFogColor], s.fogColor.r, s.fogColor.g, s.fogColor.b);
        gl::Uniform3f(u[uFogParams], s.fogDensity, s.fogStartDistance, s.fogEndDistance);
    }
    return &p;
}

void GlRenderer::RenderWorld(World& world, int width, int height, float seconds) {
    stats_ = {};
    if (!ready_) return;
    // The interface painter binds its own program and textures between frames.
    current_ = nullptr;
    boundTexture_ = 0;
    std::vector<Camera*> cams;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->enabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    gl::Viewport(0, 0, width, height);
    if (cams.empty()) {
        gl::ClearColor(0.05f, 0.07f, 0.1f, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // Lower quality levels draw the world into fewer pixels and scale it up to the window;
    // the interface is drawn afterwards at full size, so text stays sharp.
    const float scale = QualitySettings::ResolutionScale(RenderSystem::Of(world).qualityLevel);
    int target = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    const int w = std::max(1, int(float(width) * scale)), h = std::max(1, int(float(height) * scale));
    const bool scaled = (w < width || h < height) && SceneTarget(w, h);
    if (!scaled) {
        for (Camera* c : cams) DrawCamera(world, *c, width, height, seconds);
        return;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    gl::ClearColor(0.05f, 0.07f, 0.1f, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* c : cams) DrawCamera(world, *c, w, h, seconds);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, unsigned(target));
    // A picture of exactly half the size doubles its pixels: sharp, and on a software
    // rasteriser far cheaper than filtering. Other sizes are smoothed.
    const bool doubled = w * 2 == width && h * 2 == height;
    gl::BlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, doubled ? GL_NEAREST : GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, unsigned(target));
    gl::Viewport(0, 0, width, height);
}

void GlRenderer::ColourTarget(unsigned texture, int width, int height) {
    gl::BindTexture(GL_TEXTURE_2D, texture);
    boundTexture_ = texture;
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool GlRenderer::SceneTarget(int width, int height) {
    if (sceneFbo_ && sceneWidth_ == width && sceneHeight_ == height) return true;
    if (!sceneFbo_) {
        gl::GenFramebuffers(1, &sceneFbo_);
        gl::GenRenderbuffers(1, &sceneColor_);
        gl::GenRenderbuffers(1, &sceneDepth_);
    }
    int previous = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl::BindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, unsigned(previous));
    sceneWidth_ = ok ? width : 0;
    sceneHeight_ = ok ? height : 0;
    return ok;
}

void GlRenderer::DrawCamera(World& world, const Camera& cam, int width, int height, float seconds) {
    Frame f;
    f.stamp = ++frameStamp_;
    f.settings = RenderSystem::Of(world).settings;
    f.view = cam.worldToCameraMatrix();
    f.proj = glm::perspective(Mathf::Clamp(cam.fieldOfView, 1.f, 179.f) * Mathf::Deg2Rad,
                              height > 0 ? float(width) / float(height) : 1.f, std::max(cam.nearClipPlane, 1e-3f),
                              std::max(cam.farClipPlane, cam.nearClipPlane + 0.01f));
    f.viewProj = f.proj * f.view;
    f.camPos = cam.transform->position();
    f.camRight = cam.transform->right();
    f.camUp = cam.transform->up();
    f.camForward = cam.transform->forward();
    f.seconds = seconds;
    f.farClip = cam.farClipPlane;
    f.width = width;
    f.height = height;
    f.sunDir = f.settings.SunDirection();
    // The sun is the chosen light; any other directional light (a thunder flash) brightens
    // the scene as extra ambient light.
    const Light* sun = f.settings.sun.get();
    Vector3 sunColor(0), extra(0);
    float best = -1;
    std::vector<Light*> lights = world.FindObjectsOfType<Light>();
    if (!sun)
        for (Light* l : lights)
            if (l->enabled() && l->type == Light::Type::Directional && l->intensity > best) {
                best = l->intensity;
                sun = l;
            }
    for (Light* l : lights) {
        if (!l->enabled() || l->type != Light::Type::Directional) continue;
        Vector3 c = Rgb(l->color) * std::max(0.f, l->intensity);
        if (l == sun) sunColor = c;
        else extra += c * 0.12f;
    }
    f.sunColor = sunColor;
    f.ambient = Rgb(f.settings.ambientLight) + extra;
    Color tint = f.settings.EffectiveSkyTint();
    f.skyTop = Rgb(f.settings.skyTopColor) * Rgb(tint);
    f.skyHorizon = Rgb(f.settings.skyHorizonColor) * Rgb(tint);
    const RenderSettings& s = f.settings;
    f.fogMode = !s.fog ? 0 : s.fogMode == RenderSettings::FogMode::Linear ? 1
                           : s.fogMode == RenderSettings::FogMode::Exponential ? 2 : 3;
    // Under heavy cloud the sun leaves no sparkle on the water.
    f.glint = 1.f - 0.9f * TextureLibrary::CloudCover(s.EffectiveSkyTexture());

    gl::Viewport(0, 0, width, height);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    if (cam.clearFlags == Camera::ClearFlags::SolidColor) {
        gl::ClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        gl::Clear(GL_DEPTH_BUFFER_BIT);
    }

    // The engine's +z-forward world is mirrored into the GPU's view, so front faces wind
    // clockwise on screen.
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CW);
    gl::Disable(GL_BLEND);

    const Planes planes(f.viewProj);
    const Terrain* terrain = Terrain::activeTerrain();
    if (terrain) f.farFrom = std::max(0.f, terrain->treeBillboardDistance);

    std::vector<Deferred> opaque, transparent;
    CollectMeshes(world, cam, f, planes, terrain, opaque, transparent);

    // The lake bed is mostly hidden under the water, yet shading it costs more than the water
    // itself. So the water's depth goes in before the ground: the bed under it fails the depth
    // test unshaded, and the water blends over a plain bed colour instead (it shows through at
    // a quarter at most). Only when the water is all that blends and a terrain lies under it,
    // so nothing else needs what is behind the water.
    bool waterFirst = terrain && cam.clearFlags == Camera::ClearFlags::Skybox && !transparent.empty();
    // Only from above the water: from below, the sheet would hide the sky.
    for (auto& d : transparent) waterFirst = waterFirst && d.grid && f.camPos.y > d.model[3].y + 0.5f;
    // Refractive water shows the lake bed through it, so the bed is shaded as ground.
    for (auto& d : transparent)
        waterFirst = waterFirst && !(d.water && d.water->renderMode == WaterSurface::RenderMode::Refractive);
    // Reflective and refractive water mirror the scene above it (from above the water only).
    for (auto& d : transparent)
        if (d.grid && d.water && d.water->renderMode != WaterSurface::RenderMode::Simple && f.camPos.y > d.model[3].y + 0.2f &&
            cam.clearFlags == Camera::ClearFlags::Skybox) {
            const float level = d.model[3].y;
            const int keep = QualitySettings::MirrorFrames(RenderSystem::Of(world).qualityLevel);
            const MirrorKeep::View now{&cam, f.camPos, f.camForward, f.camUp, f.proj, level, std::max(1, width / 2), std::max(1, height / 2)};
            bool have = mirrorView_.valid && MirrorKeep::StillServes(mirrorView_.view, now, mirrorView_.shown, keep);
            if (have) {
                gl::ActiveTexture(GL_TEXTURE1);
                gl::BindTexture(GL_TEXTURE_2D, mirrorTexture_);
                gl::ActiveTexture(GL_TEXTURE0);
            } else {
                have = DrawMirror(world, cam, f, d, width, height);
            }
            if (have) {
                ++mirrorView_.shown;
                f.mirror = Vector3(0, 0, 1);
                f.mirrorViewProj = mirrorView_.viewProj;
                f.stamp = ++frameStamp_;
            }
            break;
        }
    if (waterFirst) DrawBedUnderWater(world, cam, f, planes, *terrain, opaque, transparent);

    // A flush hands what is drawn so far to a software rasteriser's threads, which shade it
    // while this thread still transforms and sorts the rest; unflushed, they would wait for the
    // whole frame. Each hand-over costs the threads a round of sharing out the screen, so only
    // a large part is handed over on its own (measured: a few thousand triangles are worth it,
    // Low's small ground is not). On a GPU a flush only sends the commands a little sooner.
    int sent = stats_.triangles;
    auto handOver = [&] {
        if (stats_.triangles - sent < kHandOverTriangles) return;
        gl::Flush();
        sent = stats_.triangles;
    };
    DrawOpaque(f, opaque);
    handOver();
    if (waterFirst) DrawWaterSheet(f, transparent);
    DrawTerrains(world, cam, f);
    handOver();
    if (cam.clearFlags == Camera::ClearFlags::Skybox) DrawSky(f);
    DrawTransparent(f, transparent);

    std::vector<float> verts;
    DrawLines(world, cam, f, height, verts);
    gl::DepthMask(GL_FALSE);
    DrawParticles(world, f, verts);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(0);
    if (f.mirror.z > 0) {
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, 0);
        gl::ActiveTexture(GL_TEXTURE0);
    }
}

bool GlRenderer::DrawMirror(World& world, const Camera& cam, const Frame& f, const Deferred& water, int width, int height) {
    mirrorView_.valid = false;
    // Half the target's size: the waves blur the picture anyway.
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    const float level = water.model[3].y;
    // Only the pixels the water covers are ever read, with the ripple's reach round them.
    Vector3 lo(1e30f), hi(-1e30f);
    for (const GridLod::Chunk& c : water.grid->lod.chunks) {
        lo = glm::min(lo, c.lo);
        hi = glm::max(hi, c.hi);
    }
    const std::array<Vector3, 4> corners = {Vector3(water.model * Vector4(lo.x, 0, lo.z, 1)), Vector3(water.model * Vector4(lo.x, 0, hi.z, 1)),
                                            Vector3(water.model * Vector4(hi.x, 0, hi.z, 1)), Vector3(water.model * Vector4(hi.x, 0, lo.z, 1))};
    const PlaneOnScreen::Rect area = PlaneOnScreen::Bounds(f.viewProj, corners, w, h, int(std::ceil(0.03f * float(std::max(w, h)))) + 2);
    if (area.empty()) return false;
    if (!mirrorFbo_) {
        gl::GenFramebuffers(1, &mirrorFbo_);
        gl::GenTextures(1, &mirrorTexture_);
        gl::GenRenderbuffers(1, &mirrorDepth_);
    }
    int previous = 0, viewport[4];
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl::GetIntegerv(GL_VIEWPORT, viewport);
    if (w != mirrorWidth_ || h != mirrorHeight_) {
        ColourTarget(mirrorTexture_, w, h);
        gl::BindRenderbuffer(GL_RENDERBUFFER, mirrorDepth_);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl::BindFramebuffer(GL_FRAMEBUFFER, mirrorFbo_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mirrorTexture_, 0);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mirrorDepth_);
        const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl::BindFramebuffer(GL_FRAMEBUFFER, unsigned(previous));
        if (!ok) return false;
        mirrorWidth_ = w;
        mirrorHeight_ = h;
    }
    // The scene seen from the camera's mirror image under the water plane. Ground under the
    // water faces away from that camera where it could get in the way, so culling keeps it out.
    Frame m = f;
    const Matrix4 flip = glm::translate(Matrix4(1.f), Vector3(0, level, 0)) * glm::scale(Matrix4(1.f), Vector3(1, -1, 1)) *
                         glm::translate(Matrix4(1.f), Vector3(0, -level, 0));
    m.view = f.view * flip;
    m.viewProj = f.proj * m.view;
    m.camPos = Vector3(f.camPos.x, 2 * level - f.camPos.y, f.camPos.z);
    m.mirror = Vector3(0);
    // What rises only a hand's breadth above the water (lily pads, a flat beach) leaves no
    // mirror image the ripples would not smear away.
    m.cullBelow = level + 0.15f;
    m.lodBias = 1;
    m.farFrom = 0;
    m.stamp = ++frameStamp_;
    // Only what can land in the lake's part of the picture is drawn: trees whose mirror image
    // falls on the bank or the sky cost their vertices for nothing otherwise.
    m.narrowed = true;
    m.narrowViewProj = PlaneOnScreen::Narrowed(m.viewProj, area, w, h);
    mirrorView_ = {{&cam, f.camPos, f.camForward, f.camUp, f.proj, level, w, h}, m.viewProj, 0, false};
    gl::BindFramebuffer(GL_FRAMEBUFFER, mirrorFbo_);
    gl::Viewport(0, 0, w, h);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    gl::FrontFace(GL_CCW);  // a mirror turns the winding over
    const Planes planes(m.CullViewProj());
    std::vector<Deferred> opaque, transparent;
    CollectMeshes(world, cam, m, planes, Terrain::activeTerrain(), opaque, transparent);
    DrawOpaque(m, opaque);
    DrawTerrains(world, cam, m);
    DrawSky(m);
    gl::Disable(GL_SCISSOR_TEST);
    gl::FrontFace(GL_CW);
    gl::BindFramebuffer(GL_FRAMEBUFFER, unsigned(previous));
    gl::Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    current_ = nullptr;
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, mirrorTexture_);
    gl::ActiveTexture(GL_TEXTURE0);
    mirrorView_.valid = true;
    return true;
}


unsigned GlRenderer::IconTexture(const std::string& sprite) {
    if (!ready_ || sprite.empty()) return 0;
    if (IconRegistry::revision() != iconRevision_) {
        for (auto& [n, t] : icons_) gl::DeleteTextures(1, &t);
        icons_.clear();
        iconRevision_ = IconRegistry::revision();
    }
    auto it = icons_.find(sprite);
    if (it != icons_.end()) return it->second;
    unsigned tex = 0;
    if (auto recipe = IconRegistry::Resolve(sprite)) {
        gl::GenTextures(1, &tex);
        ColourTarget(tex, kIconSize, kIconSize);
        RenderIcon(*recipe, tex);
    }
    icons_[sprite] = tex;
    return tex;
}

void GlRenderer::RenderIcon(const IconRecipe& r, unsigned texture) {
    GpuMesh* gm = Upload(r.mesh);
    if (!gm) return;
    current_ = nullptr;
    boundTexture_ = 0;
    int prevFbo = 0, vp[4];
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    gl::GetIntegerv(GL_VIEWPORT, vp);
    if (!iconFbo_) {
        gl::GenFramebuffers(1, &iconFbo_);
        gl::GenRenderbuffers(1, &iconDepth_);
        gl::BindRenderbuffer(GL_RENDERBUFFER, iconDepth_);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kIconSize, kIconSize);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, iconFbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, iconDepth_);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        gl::Viewport(0, 0, kIconSize, kIconSize);
        gl::ClearColor(r.background.r, r.background.g, r.background.b, r.background.a);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Frame f;
        const float radius = std::max(gm->radius, 1e-3f) / std::max(r.zoom, 0.05f);
        f.view = glm::lookAt(Vector3(0, 0, radius * 3.2f), Vector3(0), Vector3(0, 1, 0));
        f.proj = glm::perspective(40.f * Mathf::Deg2Rad, 1.f, radius * 0.5f, radius * 8.f);
        // Texture rows run bottom-up but the painter maps v = 0 to the top: render flipped.
        f.proj = glm::scale(Matrix4(1.f), Vector3(1, -1, 1)) * f.proj;
        f.viewProj = f.proj * f.view;
        f.camPos = Vector3(0, 0, radius * 3.2f);
        f.sunDir = glm::normalize(Vector3(-0.4f, -0.6f, -0.7f));
        f.sunColor = Vector3(1.05f, 1.f, 0.95f);
        f.ambient = Vector3(0.55f, 0.58f, 0.65f);
        gl::Enable(GL_DEPTH_TEST);
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
        gl::Disable(GL_CULL_FACE);
        f.stamp = ++frameStamp_;
        Matrix4 model = Matrix4(glm::mat4_cast(EulerDegrees(r.eulerAngles))) * glm::translate(Matrix4(1.f), -gm->centre);
        DrawMesh(f, *gm, model, r.material, nullptr, nullptr);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, unsigned(prevFbo));
    gl::Viewport(vp[0], vp[1], vp[2], vp[3]);
}

}  // namespace lakeside
