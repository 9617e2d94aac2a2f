#include "app/desktop/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/GlFunctions.h"
#include "app/desktop/GridLod.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/IconRegistry.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Terrain.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/WaterSurface.h"

namespace lakeside {

namespace {

constexpr int kFloatsPerVertex = 20;  // pos 3, normal 3, colour 4, uv 2, bone index 4, bone weight 4
constexpr int kMaxBones = 32;
constexpr int kIconSize = 128;

// One source, compiled per variant: llvmpipe runs every branch of a shader for every pixel,
// so the choices a draw makes up front (shading, skinning, fog mode) are compile-time here.
const char* kMainVs = R"(
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec4 aColor;
layout(location=3) in vec2 aUv;
#ifdef SKINNED
layout(location=4) in vec4 aBoneIdx;
layout(location=5) in vec4 aBoneW;
uniform mat4 uBones[32];
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec3 uCamPos;
uniform vec3 uFogParams;
#if SHADING == 3
uniform float uTime;
uniform vec3 uWave;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform int uWaterMode;
uniform vec4 uShallow;
uniform vec4 uDeep;
out vec4 vWater;
out vec3 vReflect;
#endif
#if SHADING == 2
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uSmooth;
out vec3 vLight;
out vec3 vSpec;
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out float vFog;
float fogFactor(float d) {
#if FOG_MODE == 1
    return clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
#elif FOG_MODE == 2
    return exp(-uFogParams.x * d);
#elif FOG_MODE == 3
    float x = uFogParams.x * d;
    return exp(-x * x);
#else
    return 1.0;
#endif
}
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 n = aNormal;
#ifdef SKINNED
    mat4 s = uBones[int(aBoneIdx.x)] * aBoneW.x + uBones[int(aBoneIdx.y)] * aBoneW.y
           + uBones[int(aBoneIdx.z)] * aBoneW.z + uBones[int(aBoneIdx.w)] * aBoneW.w;
    p = s * p;
    n = mat3(s) * n;
#endif
    vec4 w = uModel * p;
    vec3 wn = normalize(uNormalMat * n);
    float dist = length(uCamPos - w.xyz);
#if SHADING == 3
    // Waves calm down with distance: a few centimetres are below a pixel out there, and the
    // coarser far grid then stays crack-free and free of aliased ripples.
    float lift = 1.0 - smoothstep(25.0, 40.0, dist);
    float ripple = 1.0 - smoothstep(50.0, 100.0, dist);
    float k = uWave.y, t = uTime * uWave.z, h = uWave.x;
    vec2 d1 = vec2(0.8, 0.6), d2 = vec2(-0.4, 0.9), d3 = vec2(0.95, -0.3);
    float a1 = dot(d1, w.xz) * k + t, a2 = dot(d2, w.xz) * k * 1.7 + t * 1.3, a3 = dot(d3, w.xz) * k * 3.1 + t * 1.9;
    w.y += h * lift * (sin(a1) + 0.5 * sin(a2) + 0.25 * sin(a3));
    vec2 g = ripple * h * k * (d1 * cos(a1) + 0.5 * 1.7 * d2 * cos(a2) + 0.25 * 3.1 * d3 * cos(a3));
    wn = normalize(vec3(-g.x, 1.0, -g.y));
    // Colour by depth and the sky's reflection change slowly across the surface: per vertex.
    // The sun's glint is sharp and stays per pixel (from the interpolated reflection).
    vec3 V = (uCamPos - w.xyz) / max(dist, 0.0001);
    float facing = max(dot(wn, V), 0.0);
    float fres = 0.04 + 0.96 * pow(1.0 - facing, 5.0);
    float deep = clamp(dist / 60.0 + (1.0 - facing) * 0.4, 0.0, 1.0);
    vec3 water = mix(uShallow.rgb, uDeep.rgb, deep) * (uAmbient * 0.9 + uSunColor * 0.35 * max(-uSunDir.y, 0.0));
    vReflect = reflect(-V, wn);
    vec3 sky = mix(uSkyHorizon, uSkyTop, clamp(vReflect.y * 1.5, 0.0, 1.0));
    float refl = uWaterMode >= 1 ? fres * 0.9 : 0.15;
    float alpha = mix(uShallow.a, uDeep.a, max(deep, fres));
    if (uWaterMode == 2) alpha *= 0.9;
    vWater = vec4(mix(water, sky, refl), alpha);
#endif
#if SHADING == 2
    // Lit per vertex: the ground's grid is fine enough that it does not show.
    vec3 L = -uSunDir;
    float wrap = max((dot(wn, L) + 0.35) / 1.35, 0.0);
    vec3 hemi = mix(uAmbient * 0.55, uAmbient * 1.05, wn.y * 0.5 + 0.5);
    vec3 H = normalize(L + (uCamPos - w.xyz) / max(dist, 0.0001));
    vLight = hemi + uSunColor * wrap * 0.85;
    vSpec = uSunColor * pow(max(dot(wn, H), 0.0), 8.0 + uSmooth * 120.0) * uSmooth * 0.4;
#endif
    vWorld = w.xyz;
    vNormal = wn;
    vColor = aColor;
    vUv = aUv;
    vFog = fogFactor(dist);
    gl_Position = uViewProj * w;
}
)";

const char* kMainFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in float vFog;
#if SHADING == 2
in vec3 vLight;
in vec3 vSpec;
#endif
#if SHADING == 3
in vec4 vWater;
in vec3 vReflect;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform vec2 uTexScale;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uFogColor;
uniform vec3 uCamPos;
uniform int uWaterMode;
uniform vec4 uShallow;
uniform vec4 uDeep;
uniform float uSmooth;
uniform float uGlint;
out vec4 FragColor;
void main() {
#ifdef NO_TEX
    vec4 base = uColor * vColor;
#else
    vec4 base = uColor * vColor * texture(uTex, vUv * uTexScale);
#endif
    vec3 col;
    float alpha = base.a;
#if SHADING == 3
    vec3 R = normalize(vReflect);
    // x^300 or x^60 by squaring: pow is costly on a software rasteriser.
    float g1 = max(dot(R, -uSunDir), 0.0), g2 = g1 * g1, g4 = g2 * g2, g8 = g4 * g4, g16 = g8 * g8, g32 = g16 * g16;
    float glint = uWaterMode >= 1 ? g32 * g32 * g32 * g32 * g32 * g32 * g32 * g32 * g32 * g8 * g4 : g32 * g16 * g8 * g4;
    col = (vWater.rgb + uSunColor * glint * (uWaterMode >= 1 ? 1.5 : 0.4) * uGlint) * base.rgb;
    alpha = vWater.a;
#elif SHADING == 1
    vec3 n = normalize(vNormal);
    vec3 V = normalize(uCamPos - vWorld);
    vec3 L = -uSunDir;
    float wrap = max((dot(n, L) + 0.35) / 1.35, 0.0);
    vec3 hemi = mix(uAmbient * 0.55, uAmbient * 1.05, n.y * 0.5 + 0.5);
    vec3 H = normalize(L + V);
    float spec = pow(max(dot(n, H), 0.0), 8.0 + uSmooth * 120.0) * uSmooth;
    col = base.rgb * (hemi + uSunColor * wrap * 0.85) + uSunColor * spec * 0.4;
#elif SHADING == 2
    col = base.rgb * vLight + vSpec;
#else
    col = base.rgb;
#endif
    col += uEmission;
#if FOG_MODE != 0
    col = mix(uFogColor, col, vFog);
#endif
    FragColor = vec4(col, alpha);
}
)";

const char* kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec4 vDir;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    // Linear across the screen, so the view ray is exact when divided per pixel.
    vDir = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec4 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uTint;
uniform sampler2D uClouds;
uniform float uCover;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uTime;
uniform vec3 uFogColor;
uniform float uFogAmount;
out vec4 FragColor;
void main() {
    // vDir.w is the same positive number across the screen: normalising alone is enough.
    vec3 d = normalize(vDir.xyz);
    float y = d.y;
    vec3 col = y > 0.0 ? mix(uHorizon, uTop, sqrt(clamp(y, 0.0, 1.0)))
                       : mix(uHorizon, uBottom, pow(clamp(-y * 4.0, 0.0, 1.0), 0.7));
    float s = max(dot(d, -uSunDir), 0.0);
    // Small powers by multiplication: pow is costly on a software rasteriser.
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s24 = s8 * s8 * s8;
    float clear = 1.0 - uCover * 0.85;
    float s16 = s8 * s8, s32 = s16 * s16, s128 = s32 * s32 * s32 * s32, s1024 = s128 * s128 * s128 * s128 * s128 * s128 * s128 * s128;
    col += uSunColor * (s1024 * s128 * s32 * s16 * 3.0 + s24 * 0.18 + s4 * 0.06) * clear;
    if (y > 0.0) {
        vec2 uv = d.xz / (y + 0.12) * 0.16 + vec2(uTime * 0.003, uTime * 0.001);
        vec4 c = texture(uClouds, uv);
        float cov = c.a * smoothstep(0.0, 0.18, y);
        vec3 cloud = c.rgb * (0.8 + 0.35 * s2 * s) * mix(vec3(1.0), uHorizon * 1.1, 0.25);
        col = mix(col, cloud, cov);
    }
    col *= uTint;
    col = mix(col, uFogColor, uFogAmount * (1.0 - smoothstep(0.0, 0.22, abs(y))));
    FragColor = vec4(col, 1.0);
}
)";

// Depth only: marks where the water lies, so the ground it hides is never shaded.
const char* kDepthVs = R"(#version 330 core
layout(location=0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
// The same sums as the world shader's, so the depths agree to the last bits.
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

const char* kDepthFs = R"(#version 330 core
void main() {}
)";

unsigned Compile(unsigned type, const std::string& source, std::string& error) {
    unsigned s = gl::CreateShader(type);
    const char* src = source.c_str();
    gl::ShaderSource(s, 1, &src, nullptr);
    gl::CompileShader(s);
    int ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

unsigned Link(const std::string& vs, const std::string& fs, std::string& error) {
    unsigned v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    unsigned f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        gl::DeleteShader(v);
        return 0;
    }
    unsigned p = gl::CreateProgram();
    gl::AttachShader(p, v);
    gl::AttachShader(p, f);
    gl::LinkProgram(p);
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    int ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

enum Shading { kUnlit = 0, kLit = 1, kLitVertex = 2, kWater = 3 };

enum Uniform {
    uModel, uViewProj, uNormalMat, uBones, uTime, uWave, uColor, uEmission, uTex, uTexScale, uSunDir, uSunColor,
    uAmbient, uSkyTop, uSkyHorizon, uFogColor, uFogParams, uCamPos, uWaterMode, uShallow, uDeep, uSmooth, uGlint,
    kUniformCount
};
const char* const kUniformNames[] = {"uModel", "uViewProj", "uNormalMat", "uBones", "uTime", "uWave", "uColor",
                                     "uEmission", "uTex", "uTexScale", "uSunDir", "uSunColor", "uAmbient", "uSkyTop",
                                     "uSkyHorizon", "uFogColor", "uFogParams", "uCamPos", "uWaterMode", "uShallow",
                                     "uDeep", "uSmooth", "uGlint"};

int VariantKey(int shading, bool skinned, int fogMode, bool textured) {
    return shading | (skinned ? 4 : 0) | (fogMode << 3) | (textured ? 0 : 32);
}

// Plain meshes carry position, normal, colour and uv; skinned ones add four bone indices and weights.
constexpr int kPlainFloats = 12;

void SetupLayout(bool skinned) {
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

void PushVertex(std::vector<float>& v, const Vector3& p, const Vector3& n, const Color& c, const Vector2& uv) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
}

void PushMeshVertex(std::vector<float>& v, const Mesh& mesh, size_t i, float drop = 0) {
    Vector3 p = mesh.positions[i];
    p.y -= drop;
    Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
    Color c = i < mesh.colors.size() ? mesh.colors[i] : Color();
    Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0);
    PushVertex(v, p, n, c, uv);
}

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

Matrix4 Rigid(const Transform& t) { return t.localToWorldMatrix(); }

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

bool InMask(uint32_t mask, const GameObject& g) { return (mask >> (g.layer & 31)) & 1u; }

}  // namespace

struct GlRenderer::GpuGrid {
    unsigned vao = 0, vbo = 0, ibo = 0;
    GridLod lod;
    std::weak_ptr<const Mesh> owner;  // terrains: the full grid it was made from
    float spacing = 1;                // metres between neighbouring vertices
    bool water = false;

    // The detail level of a chunk whose nearest point is d metres from the camera.
    int LevelAt(float d, float scale, int minLevel) const {
        int level;
        if (water) {
            // Full detail only where the waves still lift the surface (see the water shader).
            level = d < 40 ? 0 : d < 100 ? 1 : d < 200 ? 2 : 3;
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
        v.reserve((mesh.vertexCount() + lod.skirtSources.size()) * kPlainFloats);
        for (size_t i = 0; i < mesh.vertexCount(); ++i) PushMeshVertex(v, mesh, i);
        for (uint32_t s : lod.skirtSources) PushMeshVertex(v, mesh, s, lod.skirtDrop);
        gl::GenVertexArrays(1, &vao);
        gl::GenBuffers(1, &vbo);
        gl::GenBuffers(1, &ibo);
        gl::BindVertexArray(vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl::BufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STATIC_DRAW);
        SetupLayout(false);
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
    int fogMode = 0;
    float glint = 1;
    uint64_t stamp = 0;
};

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
        gl::Uniform1f(u[uGlint], f.glint);
        const RenderSettings& s = f.settings;
        gl::Uniform3f(u[uFogColor], s.fogColor.r, s.fogColor.g, s.fogColor.b);
        gl::Uniform3f(u[uFogParams], s.fogDensity, s.fogStartDistance, s.fogEndDistance);
    }
    return &p;
}

void GlRenderer::BindTexture(unsigned texture) {
    if (!texture) texture = whiteTexture_;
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
    textures_[name] = id;
    return id;
}

GlRenderer::GpuMesh* GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->indices.empty()) return nullptr;
    auto& gm = meshes_[mesh->id()];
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
    gl::BindVertexArray(gm.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STATIC_DRAW);
    SetupLayout(skin);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.size() * sizeof(uint32_t), mesh->indices.data(), GL_STATIC_DRAW);
    gl::BindVertexArray(0);
    gm.indexCount = int(mesh->indices.size());
    gm.version = mesh->version();
    gm.owner = mesh;
    Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    gm.centre = (lo + hi) * 0.5f;
    gm.radius = glm::length(hi - lo) * 0.5f;
    return &gm;
}

GlRenderer::GpuGrid* GlRenderer::TerrainGrid(const Terrain& t) {
    std::shared_ptr<const Mesh> full = t.MeshForStep(1);
    if (!full || full->indices.empty() || !full->Valid()) return nullptr;
    auto& slot = terrains_[full->id()];
    if (slot && !slot->owner.expired()) return slot.get();
    if (slot) slot->Release();
    slot = std::make_unique<GpuGrid>();
    const int rx = std::max(2, t.resolutionX()), rz = std::max(2, t.resolutionZ());
    slot->lod = GridLod::Build(rx, rz, full->positions, 32, true);
    if (slot->lod.chunks.empty()) return nullptr;
    slot->owner = full;
    slot->spacing = std::max(1e-3f, std::min(t.size().x / float(rx - 1), t.size().z / float(rz - 1)));
    slot->Create(*full);
    return slot.get();
}

GlRenderer::GpuGrid* GlRenderer::WaterGrid(const MeshParams& p) {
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
    for (Camera* c : cams) DrawCamera(world, *c, width, height, seconds);
}

void GlRenderer::DrawSky(const Frame& f) {
    const RenderSettings& s = f.settings;
    Matrix4 viewRot = Matrix4(glm::mat3(f.view));
    Matrix4 inv = glm::inverse(f.proj * viewRot);
    gl::UseProgram(skyProgram_);
    current_ = nullptr;
    auto& u = skyUniforms_;
    gl::UniformMatrix4fv(u["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(inv));
    gl::Uniform3f(u["uTop"], s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
    gl::Uniform3f(u["uHorizon"], s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b);
    gl::Uniform3f(u["uBottom"], s.skyBottomColor.r, s.skyBottomColor.g, s.skyBottomColor.b);
    Color tint = s.EffectiveSkyTint();
    gl::Uniform3f(u["uTint"], tint.r, tint.g, tint.b);
    std::string sky = s.EffectiveSkyTexture();
    unsigned clouds = TextureFor(sky);
    BindTexture(clouds);
    gl::Uniform1i(u["uClouds"], 0);
    gl::Uniform1f(u["uCover"], clouds ? TextureLibrary::CloudCover(sky) : 0.f);
    gl::Uniform3f(u["uSunDir"], f.sunDir.x, f.sunDir.y, f.sunDir.z);
    gl::Uniform3f(u["uSunColor"], f.sunColor.x, f.sunColor.y, f.sunColor.z);
    gl::Uniform1f(u["uTime"], f.seconds);
    gl::Uniform3f(u["uFogColor"], s.fogColor.r, s.fogColor.g, s.fogColor.b);
    gl::Uniform1f(u["uFogAmount"], s.fog ? Mathf::Clamp01(1.f - s.FogFactor(f.farClip * 0.5f)) * 0.85f : 0.f);
    // Drawn after the opaque world at the far plane: only the pixels nothing covers are shaded.
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(skyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::Enable(GL_CULL_FACE);
    gl::DepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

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
    if (const Material* m = t.material.get(); m && !m->texture.empty()) {
        auto it = textureMeans_.find(m->texture);
        if (it == textureMeans_.end()) {
            Vector3 mean(1);
            if (auto tx = TextureLibrary::Get(m->texture); tx && !tx->rgba.empty()) {
                double c[3] = {0, 0, 0};
                for (size_t i = 0; i + 3 < tx->rgba.size(); i += 4)
                    for (int k = 0; k < 3; ++k) c[k] += tx->rgba[i + k];
                const double px = double(tx->rgba.size() / 4) * 255.0;
                mean = Vector3(float(c[0] / px), float(c[1] / px), float(c[2] / px));
            }
            it = textureMeans_.emplace(m->texture, mean).first;
        }
        tex = it->second * Rgb(m->color);
    }
    // ...lit as flat ground is by the terrain shader.
    const float wrap = std::max((-f.sunDir.y + 0.35f) / 1.35f, 0.f);
    const Vector3 light = f.ambient * 1.05f + f.sunColor * wrap * 0.85f;
    const Vector3 c = bed_.colour * tex * light;
    return Color(c.x, c.y, c.z, 1);
}

void GlRenderer::SetMaterial(const Frame& f, const Program& p, const Material& m, const WaterSurface* ws) {
    const int* u = p.loc;
    gl::Uniform4f(u[uColor], m.color.r, m.color.g, m.color.b, m.color.a);
    gl::Uniform3f(u[uEmission], m.emission.r, m.emission.g, m.emission.b);
    BindTexture(TextureFor(m.texture));
    gl::Uniform2f(u[uTexScale], m.textureScale.x, m.textureScale.y);
    gl::Uniform1f(u[uSmooth], m.smoothness);
    if (m.water) {
        WaterSurface defaults;
        const WaterSurface& w = ws ? *ws : defaults;
        gl::Uniform3f(u[uWave], w.waveHeight, w.waveScale, w.waveSpeed);
        gl::Uniform1i(u[uWaterMode], int(w.renderMode));
        gl::Uniform4f(u[uShallow], w.shallowColor.r, w.shallowColor.g, w.shallowColor.b, w.shallowColor.a);
        gl::Uniform4f(u[uDeep], w.deepColor.r, w.deepColor.g, w.deepColor.b, w.deepColor.a);
    }
}

void GlRenderer::DrawMesh(const Frame& f, GpuMesh& gm, const Matrix4& model, const Material& m, const WaterSurface* ws,
                          const std::vector<Matrix4>* bones) {
    const bool skinned = bones && !bones->empty();
    const Program* p = Use(f, m.water ? kWater : m.lit ? kLit : kUnlit, skinned, TextureFor(m.texture) != 0);
    if (!p) return;
    const int* u = p->loc;
    SetMaterial(f, *p, m, ws);
    gl::UniformMatrix4fv(u[uModel], 1, GL_FALSE, glm::value_ptr(model));
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    gl::UniformMatrix3fv(u[uNormalMat], 1, GL_FALSE, glm::value_ptr(nm));
    if (skinned)
        gl::UniformMatrix4fv(u[uBones], GLsizei(std::min<size_t>(bones->size(), kMaxBones)), GL_FALSE,
                             glm::value_ptr((*bones)[0]));
    if (m.doubleSided) gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(gm.vao);
    gl::DrawElements(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr);
    if (m.doubleSided) gl::Enable(GL_CULL_FACE);
    ++stats_.drawCalls;
    stats_.triangles += gm.indexCount / 3;
}

void GlRenderer::DrawGrid(const Frame& f, GpuGrid& g, const Matrix4& model, float scale, const Material& m, int shading,
                          const WaterSurface* ws, int minLevel) {
    const Planes planes(f.viewProj);
    struct Pick {
        float distance;
        const GridLod::Range* range;
    };
    std::vector<Pick> picks;
    picks.reserve(g.lod.chunks.size());
    for (const GridLod::Chunk& c : g.lod.chunks) {
        Vector3 centre = Vector3(model * Vector4((c.lo + c.hi) * 0.5f, 1));
        float radius = glm::length(c.hi - c.lo) * 0.5f * scale + (g.water ? 1.f : 0.f);
        if (!planes.Visible(centre, radius)) continue;
        const float d = std::max(0.f, glm::length(centre - f.camPos) - radius);
        const int level = g.LevelAt(d, scale, minLevel);
        if (c.level[level].count) picks.push_back({d, &c.level[level]});
    }
    if (picks.empty()) return;
    // Near chunks first, so the far ones lose more pixels to the depth test.
    std::sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) { return a.distance < b.distance; });
    const Program* p = Use(f, shading, false, TextureFor(m.texture) != 0);
    if (!p) return;
    const int* u = p->loc;
    SetMaterial(f, *p, m, ws);
    gl::UniformMatrix4fv(u[uModel], 1, GL_FALSE, glm::value_ptr(model));
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    gl::UniformMatrix3fv(u[uNormalMat], 1, GL_FALSE, glm::value_ptr(nm));
    if (m.doubleSided) gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(g.vao);
    for (const Pick& pk : picks) {
        gl::DrawElements(GL_TRIANGLES, GLsizei(pk.range->count), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(uintptr_t(pk.range->first) * sizeof(uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += int(pk.range->count / 3);
    }
    if (m.doubleSided) gl::Enable(GL_CULL_FACE);
}

void GlRenderer::DrawDynamic(const Frame& f, const std::vector<float>& verts, unsigned texture, bool additive) {
    if (verts.empty()) return;
    Material m;
    m.lit = false;
    const Program* p = Use(f, kUnlit, false, texture != 0);
    if (!p) return;
    const int* u = p->loc;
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
        dynCapacity_ = std::max(bytes, dynCapacity_ * 2);
        gl::BufferData(GL_ARRAY_BUFFER, dynCapacity_, nullptr, GL_STREAM_DRAW);
    } else {
        // A fresh store each time: no waiting on the draw that still reads the old one.
        gl::BufferData(GL_ARRAY_BUFFER, dynCapacity_, nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, verts.data());
    if (additive) gl::BlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl::Disable(GL_CULL_FACE);
    gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size() / kPlainFloats));
    gl::Enable(GL_CULL_FACE);
    if (additive) gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ++stats_.drawCalls;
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

    struct Deferred {
        float distance;
        GpuMesh* mesh;
        GpuGrid* grid;
        Matrix4 model;
        float scale;
        const Material* material;
        const WaterSurface* water;
        const MeshRenderer* renderer;
    };
    std::vector<Deferred> opaque, transparent;
    std::vector<Matrix4> bones;

    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !r->material) continue;
        if (!InMask(cam.cullingMask, *r->gameObject)) continue;
        auto mesh = r->mesh();
        GpuMesh* gm = Upload(mesh);
        if (!gm) continue;
        Matrix4 model = Rigid(*r->transform);
        Vector3 centre = Vector3(model * Vector4(gm->centre, 1));
        Vector3 ls = r->transform->lossyScale();
        const float scale = std::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)});
        float radius = gm->radius * scale;
        const float dist = glm::length(centre - f.camPos);
        if (terrain && r->detail != MeshRenderer::Detail::None) {
            if (r->detail == MeshRenderer::Detail::Tree && dist > terrain->treeDistance) continue;
            if (r->detail == MeshRenderer::Detail::Detail) {
                if (dist > terrain->detailObjectDistance) continue;
                // Thin details by a stable per-object hash so they do not flicker.
                uint32_t h = uint32_t(mesh->id() * 2654435761u) ^ uint32_t(reinterpret_cast<uintptr_t>(r) >> 4);
                h = (h ^ (h >> 15)) * 2246822519u;
                if (float(h & 0xffff) / 65535.f > terrain->detailObjectDensity) continue;
            }
        }
        if (!planes.Visible(centre, radius + (r->material->water ? 1.f : 0.f))) continue;
        // The built-in water grid is drawn in chunks with less detail far away.
        GpuGrid* grid = r->material->water && r->meshName == "water" ? WaterGrid(r->params) : nullptr;
        Deferred d{dist, gm, grid, model, scale, r->material.get(), nullptr, r};
        if (r->material->transparent || r->material->water) {
            d.water = r->GetComponent<WaterSurface>();
            transparent.push_back(d);
        } else {
            opaque.push_back(d);
        }
    }

    // The lake bed is mostly hidden under the water, yet shading it costs more than the water
    // itself. So the water's depth goes in before the ground: the bed under it fails the depth
    // test unshaded, and the water blends over a plain bed colour instead (it shows through at
    // a quarter at most). Only when the water is all that blends and a terrain lies under it,
    // so nothing else needs what is behind the water.
    bool waterFirst = terrain && cam.clearFlags == Camera::ClearFlags::Skybox && !transparent.empty();
    // Only from above the water: from below, the sheet would hide the sky.
    for (auto& d : transparent) waterFirst = waterFirst && d.grid && f.camPos.y > d.model[3].y + 0.5f;
    if (waterFirst) {
        float lowest = transparent.front().model[3].y;
        for (auto& d : transparent) lowest = std::min(lowest, d.model[3].y);
        const Color bed = BedColor(f, *terrain, lowest);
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
        waterHi.y += 2.f;  // wave crests
        std::vector<std::pair<Vector3, float>> wet;
        for (auto& d : opaque) {
            if (!d.mesh) continue;
            const Vector3 c = Vector3(d.model * Vector4(d.mesh->centre, 1));
            const float r = d.mesh->radius * d.scale;
            if (glm::length(glm::clamp(c, waterLo, waterHi) - c) <= r) wet.emplace_back(c, r);
        }
        if (!wet.empty()) {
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
        }
    }

    // Opaque surfaces near to far, so hidden pixels fail the depth test before shading.
    std::sort(opaque.begin(), opaque.end(), [](const Deferred& a, const Deferred& b) { return a.distance < b.distance; });
    for (auto& d : opaque) {
        const Mesh* mesh = d.renderer->mesh().get();
        const std::vector<Matrix4>* bonePtr = nullptr;
        if (mesh && mesh->skinned() && !d.renderer->bones.empty()) {
            bones.clear();
            Matrix4 toLocal = glm::inverse(d.model);
            for (size_t i = 0; i < mesh->bindPoses.size() && i < size_t(kMaxBones); ++i) {
                GameObject* b = i < d.renderer->bones.size() ? d.renderer->bones[i].get() : nullptr;
                bones.push_back(b ? toLocal * b->transform.localToWorldMatrix() * mesh->bindPoses[i] : Matrix4(1.f));
            }
            bonePtr = &bones;
        }
        if (d.grid) DrawGrid(f, *d.grid, d.model, d.scale, *d.material, kWater, d.water, 0);
        else DrawMesh(f, *d.mesh, d.model, *d.material, nullptr, bonePtr);
    }

    if (waterFirst) {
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

    for (Terrain* t : world.FindObjectsOfType<Terrain>()) {
        if (!t->enabled() || !InMask(cam.cullingMask, *t->gameObject) || !t->material) continue;
        Matrix4 model = glm::translate(Matrix4(1.f), t->transform->position());
        const int minLevel = t->LodStep() >= 4 ? 2 : t->LodStep() >= 2 ? 1 : 0;
        if (GpuGrid* g = TerrainGrid(*t)) {
            DrawGrid(f, *g, model, 1.f, *t->material, t->material->lit ? kLitVertex : kUnlit, nullptr, minLevel);
        } else if (GpuMesh* gm = Upload(t->MeshForStep(t->LodStep()))) {
            DrawMesh(f, *gm, model, *t->material, nullptr, nullptr);
        }
    }

    if (cam.clearFlags == Camera::ClearFlags::Skybox) DrawSky(f);

    // Blended surfaces, far to near.
    std::sort(transparent.begin(), transparent.end(), [](const Deferred& a, const Deferred& b) { return a.distance > b.distance; });
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (auto& d : transparent) {
        if (d.grid) DrawGrid(f, *d.grid, d.model, d.scale, *d.material, kWater, d.water, 0);
        else DrawMesh(f, *d.mesh, d.model, *d.material, d.water, nullptr);
    }

    // Lines: ribbons turned toward the camera.
    std::vector<float> verts;
    for (LineRenderer* l : world.FindObjectsOfType<LineRenderer>()) {
        if (!l->enabled() || l->positionCount() < 2) continue;
        if (!InMask(cam.cullingMask, *l->gameObject)) continue;
        const Color mc = l->material ? l->material->color : Color();
        for (int i = 0; i + 1 < l->positionCount(); ++i) {
            Vector3 a = l->WorldPoint(i), b = l->WorldPoint(i + 1);
            Vector3 dir = b - a;
            if (glm::length(dir) < 1e-6f) continue;
            Vector3 mid = (a + b) * 0.5f;
            Vector3 side = glm::cross(glm::normalize(dir), glm::normalize(f.camPos - mid));
            if (glm::length(side) < 1e-6f) continue;
            side = glm::normalize(side);
            // Never thinner than about a pixel, so a fishing line stays visible far out.
            auto widthAt = [&](int k, const Vector3& p) {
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

    // Particles: camera-facing cards, or streaks along their motion.
    gl::DepthMask(GL_FALSE);
    for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || ps->particles().empty()) continue;
        verts.clear();
        const bool local = ps->simulationSpace == ParticleSystem::Space::Local;
        for (const auto& p : ps->particles()) {
            float t = Mathf::Clamp01(p.age / p.lifetime);
            float size = p.size * (1.f + (ps->endSize - 1.f) * t) * 0.5f;
            Color c = p.color;
            c.a *= 1.f + (ps->endAlpha - 1.f) * t;
            c.a *= Mathf::Clamp01(p.age * 20.f);  // no pop-in
            Vector3 pos = local ? ps->transform->TransformPoint(p.position) : p.position;
            Vector3 right = f.camRight * size, up = f.camUp * size;
            if (ps->stretch && glm::length(p.velocity) > 1e-3f) {
                Vector3 v = local ? ps->transform->TransformDirection(p.velocity) : p.velocity;
                up = glm::normalize(v) * (size + glm::length(v) * 0.03f);
                Vector3 side = glm::cross(glm::normalize(v), glm::normalize(f.camPos - pos));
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
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(0);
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
        gl::BindTexture(GL_TEXTURE_2D, tex);
        boundTexture_ = tex;
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kIconSize, kIconSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
