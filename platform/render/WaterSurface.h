#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// Water look next to a mesh renderer with a water material: waves, colour by depth and,
// from the reflective mode up, the sky mirrored on the surface.
class WaterSurface : public Component {
public:
    enum class RenderMode { Simple, Reflective, Refractive };

    RenderMode renderMode = RenderMode::Reflective;
    float waveHeight = 0.04f;
    float waveScale = 0.6f;   // waves per metre
    float waveSpeed = 0.8f;
    Color shallowColor{0.33f, 0.52f, 0.5f, 0.75f};
    Color deepColor{0.08f, 0.2f, 0.28f, 0.95f};
};

}  // namespace lakeside
