/*
 * Paints the background from the frame's settings: the inverse view and projection let the sky
 * shader turn screen positions into directions, and one triangle made without vertex data covers
 * the screen. It leaves the depth test on with LEQUAL, and turns culling and depth writes back on.
 */
#include "app/desktop/GlRendererParts.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/TextureLibrary.h"

namespace lakeside {

using namespace gl_detail;

void GlRenderer::DrawSky(const Frame& f) {
    const RenderSettings& s = f.settings;
    // Only the rotation is kept, so the sky does not shift as the camera moves.
    Matrix4 viewRot = Matrix4(glm::mat3(f.view));
    Matrix4 inv = glm::inverse(f.proj * viewRot);
    gl::UseProgram(skyProgram_);
    // current_ no longer matches the bound program, so it is cleared.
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
    // A FogFactor of 0.2 half way to the far plane gives 0.8 * 0.85 = 0.68.
    gl::Uniform1f(u["uFogAmount"], s.fog ? Mathf::Clamp01(1.f - s.FogFactor(f.farClip * 0.5f)) * 0.85f : 0.f);
    // Drawn after the opaque world at the far plane: only the pixels nothing covers are shaded.
    gl::Enable(GL_DEPTH_TEST);
    // The triangle sits at exactly depth 1, the usual cleared value, so LESS would reject it.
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

}  // namespace lakeside
