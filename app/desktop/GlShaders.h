#pragma once
#include <string>

// The renderer's GLSL: the world shader (one source, built per variant), the sky and the
// depth-only pass, and the compile and link steps.
namespace lakeside::gl_shaders {

extern const char* const kMainVs;
extern const char* const kMainFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kDepthVs;
extern const char* const kDepthFs;

// A linked program, or 0 with the driver's message in error.
unsigned Link(const std::string& vs, const std::string& fs, std::string& error);

enum Shading { kUnlit = 0, kLit = 1, kLitVertex = 2, kWater = 3 };

enum Uniform {
    uModel, uViewProj, uNormalMat, uBones, uTime, uWave, uColor, uEmission, uTex, uTexScale, uSunDir, uSunColor,
    uAmbient, uSkyTop, uSkyHorizon, uFogColor, uFogParams, uCamPos, uWaterMode, uShallow, uDeep, uSmooth, uGlint,
    uMirrorTex, uMirror, uMirrorViewProj, kUniformCount
};
extern const char* const kUniformNames[kUniformCount];

// The world shader's variant for these compile-time choices.
inline int VariantKey(int shading, bool skinned, int fogMode, bool textured) {
    return shading | (skinned ? 4 : 0) | (fogMode << 3) | (textured ? 0 : 32);
}

}  // namespace lakeside::gl_shaders
