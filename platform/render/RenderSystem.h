#pragma once
#include "platform/engine/WorldSystem.h"
#include "platform/render/RenderSettings.h"

namespace lakeside {

class World;

// The world's render state: scene settings, the quality level, the window mode. Headless it
// only holds state; the desktop backend reads it when it draws. (The window's size is Screen's.)
class RenderSystem : public WorldSystem {
public:
    RenderSettings settings;
    int qualityLevel = 2;
    bool fullScreen = false;

    void SceneUnloaded(World&) override;

    // The world's render system, added on first use.
    static RenderSystem& Of(World& world);
    // The current world's, or a fallback when no world exists.
    static RenderSystem& Current();
};

}  // namespace lakeside
