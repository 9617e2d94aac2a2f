#pragma once
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Light;
class Material;

// Scene-wide look: fog, ambient light, the sky and the sun. Each scene starts from these
// defaults (a scene load resets them) and its builder or weather code changes them.
struct RenderSettings {
    enum class FogMode { Linear, Exponential, ExponentialSquared };

    bool fog = false;
    Color fogColor{0.74f, 0.81f, 0.87f, 1};
    FogMode fogMode = FogMode::Exponential;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;

    Color ambientLight{0.45f, 0.48f, 0.54f, 1};

    // Sky gradient above, at and below the horizon, multiplied by the tint; the sky texture
    // names the cloud layer of the weather ("sky/clear", "sky/cloudy", "sky/rain", "sky/storm").
    Color skyTopColor{0.22f, 0.46f, 0.82f, 1};
    Color skyHorizonColor{0.74f, 0.85f, 0.95f, 1};
    Color skyBottomColor{0.45f, 0.5f, 0.52f, 1};
    Color skyTint{1, 1, 1, 1};
    std::string skyTexture = "sky/clear";
    // When set, the sky material's "_MainTex" and "_ColorTint" win over skyTexture and skyTint,
    // so weather code can work on the sky object's own material.
    std::shared_ptr<Material> skybox;

    // The sun; when unset the brightest enabled directional light is used.
    Ref<Light> sun;

    // Values after the skybox material is taken into account.
    std::string EffectiveSkyTexture() const;
    Color EffectiveSkyTint() const;
    // Direction the sunlight travels (from the sun toward the ground), unit length.
    Vector3 SunDirection() const;
    // Fraction of a surface's colour left after fog at a distance (1 near, 0 lost in fog).
    float FogFactor(float distance) const;

    // The settings of the current world.
    static RenderSettings& Current();
};

// The engine's quality levels: 0 "Low", 1 "Medium", 2 "High". A level sets the share of
// the window's pixels the world is drawn at (scaled up to fill it), the share of live
// particles drawn and how many frames the water's mirror image may be kept while the view
// barely moves.
class QualitySettings {
public:
    static int GetQualityLevel();
    static void SetQualityLevel(int level);  // clamped to the list
    static const char* LevelName(int level);
    static int LevelCount() { return 3; }
    static float ResolutionScale(int level);
    static float ParticleShare(int level);
    static int MirrorFrames(int level);
};

}  // namespace lakeside
