/*
 * Holds the GLSL text for the world, sky and depth passes and turns pairs of sources into
 * programs. The kMain pair has no #version line, so its user must put one in front, with SHADING
 * and FOG_MODE defined alike for both stages, or the varyings would not match. SHADING 3 is water,
 * 2 is lit per vertex, 1 is lit per pixel and other values are unlit; FOG_MODE 1 to 3 are linear,
 * exponential and squared exponential fog. Link compiles each stage through Compile and reports a
 * failure as 0 plus a message.
 */
#include "app/desktop/GlShaders.h"

#include <string>

#include "app/desktop/GlFunctions.h"

namespace lakeside::gl_shaders {

// One source, compiled per variant: llvmpipe runs every branch of a shader for every pixel,
// so the choices a draw makes up front (shading, skinning, fog mode) are compile-time here.
const char* const kMainVs = R"(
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
uniform mat4 uMirrorViewProj;
out vec4 vWater;
out vec3 vReflect;
out float vMirror;
out vec4 vMirrorAt;
out vec3 vTint;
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
#if SHADING != 3
out vec3 vNormal;
out vec4 vColor;
#endif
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
    float lift = 1.0 - smoothstep(12.0, 20.0, dist);
    float ripple = 1.0 - smoothstep(50.0, 100.0, dist);
    // Where the surface at rest lies in the mirrored picture: the picture may be a frame old,
    // drawn for a view that has moved a little since.
    vMirrorAt = uMirrorViewProj * w;
    float k = uWave.y, t = uTime * uWave.z, h = uWave.x;
    vec2 d1 = vec2(0.8, 0.6), d2 = vec2(-0.4, 0.9), d3 = vec2(0.95, -0.3);
    float a1 = dot(d1, w.xz) * k + t, a2 = dot(d2, w.xz) * k * 1.7 + t * 1.3, a3 = dot(d3, w.xz) * k * 3.1 + t * 1.9;
    w.y += h * lift * (sin(a1) + 0.5 * sin(a2) + 0.25 * sin(a3));
    vec2 g = ripple * h * k * (d1 * cos(a1) + 0.5 * 1.7 * d2 * cos(a2) + 0.25 * 3.1 * d3 * cos(a3));
    wn = normalize(vec3(-g.x, 1.0, -g.y));
    // The simple mode keeps the waves' motion but not their shading.
    if (uWaterMode == 0) wn = vec3(0.0, 1.0, 0.0);
    // Colour by depth and the sky's reflection change slowly across the surface: per vertex.
    // The sun's glint is sharp and stays per pixel (from the interpolated reflection).
    vec3 V = (uCamPos - w.xyz) / max(dist, 0.0001);
    float facing = max(dot(wn, V), 0.0);
    float fres = 0.04 + 0.96 * pow(1.0 - facing, 5.0);
    float deep = clamp(dist / 60.0 + (1.0 - facing) * 0.4, 0.0, 1.0);
    vec3 water = mix(uShallow.rgb, uDeep.rgb, deep) * (uAmbient * 0.9 + uSunColor * 0.35 * max(-uSunDir.y, 0.0));
    vReflect = reflect(-V, wn);
    vec3 sky = mix(uSkyHorizon, uSkyTop, clamp(vReflect.y * 1.5, 0.0, 1.0));
    float alpha = mix(uShallow.a, uDeep.a, max(deep, fres));
    float refl;
    if (uWaterMode == 0) {
        // Simple: a flat, matte sheet of the water's own colour.
        refl = 0.08;
        alpha = max(alpha, 0.97);
    } else {
        // Reflective and refractive mirror the sky, and low rays meet the far bank: its
        // darker green, hazed toward the horizon, lies mirrored along the shore line.
        float bank = 1.0 - smoothstep(0.01, 0.16, vReflect.y);
        vec3 shore = mix(vec3(0.16, 0.25, 0.13) * (uAmbient * 1.1 + uSunColor * 0.45), uSkyHorizon, 0.35);
        sky = mix(sky, shore, bank);
        refl = min(1.0, fres * 0.9 + 0.45 * bank);
    }
    if (uWaterMode == 2) {
        // Refractive: clear water; near the bank the bed shows through.
        float clear = 1.0 - smoothstep(4.0, 30.0, dist);
        alpha *= mix(0.85, 0.5, clear);
        refl *= 0.8;
    }
    vWater = vec4(mix(water, sky, refl), alpha);
    // How much of the mirrored scene shows: the Fresnel share, none on simple water.
    vMirror = uWaterMode == 0 ? 0.0 : clamp(fres * 1.1 + 0.12, 0.0, 0.9) * (uWaterMode == 2 ? 0.8 : 1.0);
    // The mirrored scene is rippled a little by the waves' slope: the shift is worked out here,
    // in the picture's clip space, so no pixel needs the normal.
    vMirrorAt.xy += wn.xz * 0.05 * vMirrorAt.w;
    // The vertex colour (white on the built-in grid) without its alpha, which water never uses.
    vTint = aColor.rgb;
#endif
#if SHADING == 2
    // Lit per vertex: the ground's grid is fine enough that it does not show.
    vec3 L = -uSunDir;
    float wrap = max((dot(wn, L) + 0.35) / 1.35, 0.0);
    vec3 hemi = mix(uAmbient * 0.55, uAmbient * 1.05, wn.y * 0.5 + 0.5);
    vLight = hemi + uSunColor * wrap * 0.85;
    vSpec = vec3(0.0);
    if (uSmooth > 0.0) {
        vec3 H = normalize(L + (uCamPos - w.xyz) / max(dist, 0.0001));
        vSpec = uSunColor * pow(max(dot(wn, H), 0.0), 8.0 + uSmooth * 120.0) * uSmooth * 0.4;
    }
#endif
    vWorld = w.xyz;
#if SHADING != 3
    vNormal = wn;
    vColor = aColor;
#endif
    vUv = aUv;
    vFog = fogFactor(dist);
    gl_Position = uViewProj * w;
}
)";

// The base colour is material times vertex colour times texture; NO_TEX leaves out the lookup.
// Light wraps past the edge of shadow: a surface side-on to the sun gets 0.35 / 1.35 = 0.26, and
// zero comes only at a dot product of -0.35 or below. For water the heavy sums arrive from the
// vertex stage, and the mirror position is divided by w here because that division is not linear
// across a triangle. Fog is mixed in last, after emission, so glowing things fade too; vFog 1
// means no fog and 0 means fog colour alone.
const char* const kMainFs = R"(
in vec3 vWorld;
#if SHADING != 3
in vec3 vNormal;
in vec4 vColor;
#endif
in vec2 vUv;
in float vFog;
#if SHADING == 2
in vec3 vLight;
in vec3 vSpec;
#endif
#if SHADING == 3
in vec4 vWater;
in vec3 vReflect;
in float vMirror;
in vec4 vMirrorAt;
in vec3 vTint;
uniform sampler2D uMirrorTex;
uniform vec3 uMirror;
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
#if SHADING == 3
    vec4 vColor = vec4(vTint, 1.0);
#endif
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
    col = vWater.rgb;
    if (uMirror.z > 0.5) {
        // The mirrored scene, rippled a little by the waves' slope.
        vec2 uv = vMirrorAt.xy / vMirrorAt.w * 0.5 + 0.5;
        col = mix(col, texture(uMirrorTex, uv).rgb, vMirror);
    }
    col = (col + uSunColor * glint * (uWaterMode >= 1 ? 1.5 : 0.4) * uGlint) * base.rgb;
    alpha = vWater.a;
#elif SHADING == 1
    vec3 n = normalize(vNormal);
    vec3 V = normalize(uCamPos - vWorld);
    vec3 L = -uSunDir;
    float wrap = max((dot(n, L) + 0.35) / 1.35, 0.0);
    vec3 hemi = mix(uAmbient * 0.55, uAmbient * 1.05, n.y * 0.5 + 0.5);
    col = base.rgb * (hemi + uSunColor * wrap * 0.85);
    // Most of the world is matte: the same for every pixel of a draw, so a matte draw skips the pow.
    if (uSmooth > 0.0) {
        vec3 H = normalize(L + V);
        col += uSunColor * pow(max(dot(n, H), 0.0), 8.0 + uSmooth * 120.0) * uSmooth * 0.4;
    }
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

// Makes its corners from gl_VertexID, so no vertex buffer is read: ids 0, 1 and 2 give (-1, -1),
// (3, -1) and (-1, 3), one triangle that covers the whole clip square with no seam. With z and w
// both 1 the depth comes out at the far plane, so the draw must use LEQUAL to pass against a
// cleared buffer. The matrix must carry no camera translation, or vDir.xyz would not be a
// direction from the eye.
const char* const kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec4 vDir;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    // Linear across the screen, so the view ray is exact when divided per pixel.
    vDir = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient follows the square root of height: y = 0.25 is already half way to uTop, while
// below the horizon y = -0.25 is fully uBottom. The sun is three powers added up: 1024 + 128 + 32
// + 16 = 1200 for the disc, 24 for the glow and 4 for a wide haze; full cover leaves 15% of it.
// The 0.12 in the cloud lookup keeps the division finite at the horizon, where the clouds also
// fade out. Tint comes before fog, so the fog colour stays as given; the fog band ends at |y| =
// 0.22.
const char* const kSkyFs = R"(#version 330 core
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
                       : mix(uHorizon, uBottom, sqrt(clamp(-y * 4.0, 0.0, 1.0)));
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
const char* const kDepthVs = R"(#version 330 core
layout(location=0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
// The same sums as the world shader's, so the depths agree to the last bits.
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// Depth is written from the triangle itself, so the body can be empty. No colour output is
// declared, so the draw must have colour writes masked off, as the depth passes do.
const char* const kDepthFs = R"(#version 330 core
void main() {}
)";

namespace {

// Returns a shader the caller must delete, or 0 with the driver's log in error. A success leaves
// error untouched, so callers judge by the return value, not by the text.
unsigned Compile(unsigned type, const std::string& source, std::string& error) {
    unsigned s = gl::CreateShader(type);
    const char* src = source.c_str();
    // GL copies the text during this call, so source need not outlive it; the null length means
    // the string ends at its zero byte.
    gl::ShaderSource(s, 1, &src, nullptr);
    gl::CompileShader(s);
    int ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so the message is still a valid string if the driver writes no log; longer logs
        // are cut to 2047 characters.
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// The program belongs to the caller. A failure frees what was made so far, and a bad vertex stage
// returns before the fragment source is tried, so error holds one message at a time.
unsigned Link(const std::string& vs, const std::string& fs, std::string& error) {
    unsigned v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    unsigned f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        // The vertex shader is not attached to anything yet, so it has to be freed by hand here.
        gl::DeleteShader(v);
        return 0;
    }
    unsigned p = gl::CreateProgram();
    gl::AttachShader(p, v);
    gl::AttachShader(p, f);
    gl::LinkProgram(p);
    // Attached shaders are only marked for deletion, whether or not the link worked, and go away
    // with the program; no detach is needed.
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    int ok = 0;
    // Stages that compile alone can still fail together, for instance when a fragment input has no
    // matching vertex output.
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

// Draw code picks locations by index, as in u[uColor], so the order here must follow that index
// list exactly. A missing last name would compile and leave a null pointer; one too many would not
// compile. A variant that does not use a uniform has location -1 for it, which GL's uniform calls
// ignore.
const char* const kUniformNames[kUniformCount] = {
    "uModel", "uViewProj", "uNormalMat", "uBones", "uTime", "uWave", "uColor", "uEmission", "uTex", "uTexScale",
    "uSunDir", "uSunColor", "uAmbient", "uSkyTop", "uSkyHorizon", "uFogColor", "uFogParams", "uCamPos",
    "uWaterMode", "uShallow", "uDeep", "uSmooth", "uGlint", "uMirrorTex", "uMirror", "uMirrorViewProj"};

}  // namespace lakeside::gl_shaders
