/*
 * Works out the values a scene is drawn with from its settings: sky, sun direction, fog and
 * quality level. The settings and the level live in the RenderSystem of the current world, which
 * Of creates on first use, so both Current functions lead to the same object. Without a world, a
 * static fallback system is used instead.
 */
#include "platform/render/RenderSettings.h"

#include <cmath>
#include <memory>

#include "platform/engine/World.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"

namespace lakeside {

std::string RenderSettings::EffectiveSkyTexture() const {
    if (skybox && !skybox->GetTexture("_MainTex").empty()) return skybox->GetTexture("_MainTex");
    return skyTexture;
}

Color RenderSettings::EffectiveSkyTint() const {
    if (skybox && skybox->HasColor("_ColorTint")) return skybox->GetColor("_ColorTint");
    return skyTint;
}

Vector3 RenderSettings::SunDirection() const {
    // An explicitly set sun is used even when disabled; the enabled and directional tests apply
    // only to the search below.
    const Light* light = sun.get();
    if (!light) {
        if (World* w = World::Current()) {
            // Starting below zero lets a light of intensity 0 still be picked; on a tie the first
            // one found stays.
            float best = -1;
            for (Light* l : w->FindObjectsOfType<Light>())
                if (l->enabled() && l->type == Light::Type::Directional && l->intensity > best) {
                    best = l->intensity;
                    light = l;
                }
        }
    }
    if (light && light->transform) {
        Vector3 f = light->transform->forward();
        float len = glm::length(f);
        if (len > 1e-6f) return f / len;
    }
    return glm::normalize(Vector3(0.3f, -0.8f, 0.5f));
}

float RenderSettings::FogFactor(float d) const {
    if (!fog) return 1;
    switch (fogMode) {
        case FogMode::Linear:
            // Equal distances would divide by zero below, so this case becomes a hard edge at the
            // end distance. Otherwise, with start 0 and end 300, a distance of 75 gives 0.75.
            if (fogEndDistance <= fogStartDistance) return d >= fogEndDistance ? 0.f : 1.f;
            return Mathf::Clamp01((fogEndDistance - d) / (fogEndDistance - fogStartDistance));
        case FogMode::Exponential: return Mathf::Clamp01(std::exp(-fogDensity * d));
        // With density 0.01 both exponential modes give about 0.37 at distance 100, but at 50 this
        // one keeps 0.78 against 0.61, so it stays clearer up close.
        case FogMode::ExponentialSquared: {
            float x = fogDensity * d;
            return Mathf::Clamp01(std::exp(-x * x));
        }
    }
    return 1;
}

RenderSettings& RenderSettings::Current() { return RenderSystem::Current().settings; }

int QualitySettings::GetQualityLevel() { return RenderSystem::Current().qualityLevel; }
void QualitySettings::SetQualityLevel(int level) {
    RenderSystem::Current().qualityLevel = level < 0 ? 0 : (level >= LevelCount() ? LevelCount() - 1 : level);
}
const char* QualitySettings::LevelName(int level) {
    static const char* names[] = {"Low", "Medium", "High"};
    return level >= 0 && level < LevelCount() ? names[level] : "";
}

float QualitySettings::ResolutionScale(int level) { return level <= 0 ? 0.5f : level == 1 ? 0.75f : 1.f; }
float QualitySettings::ParticleShare(int level) { return level <= 0 ? 0.25f : level == 1 ? 0.6f : 1.f; }
int QualitySettings::MirrorFrames(int level) { return level >= 2 ? 1 : 2; }

// Only the look goes back to defaults; qualityLevel is a separate member and survives the unload.
void RenderSystem::SceneUnloaded(World&) { settings = RenderSettings{}; }

RenderSystem& RenderSystem::Of(World& world) {
    if (auto* r = world.GetSystem<RenderSystem>()) return *r;
    return *world.AddSystem(std::make_unique<RenderSystem>());
}

RenderSystem& RenderSystem::Current() {
    if (World* w = World::Current()) return Of(*w);
    static RenderSystem none;
    return none;
}

}  // namespace lakeside
