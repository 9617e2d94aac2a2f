#pragma once
#include <string>

#include "platform/engine/Math.h"

namespace lakeside {

class World;
struct SceneLayout;

// Builds the location scene of a map from its layout: terrain and lake, props, sky and
// weather, the hub, the angler and the fishing panels, and a way back to the menu.
class LocationScene {
public:
    // Reads content/scenes/<scene>.json for every map of the catalog; a layout that cannot
    // be used is logged and that place is built from defaults. Returns the number read.
    static int LoadLayouts(const std::string& contentDir);
    // The layout of a scene, or null when none was read.
    static const SceneLayout* Layout(const std::string& sceneName);

    // The leave button's label key: the menu reopens the panel of the trip's type, so the
    // button names that panel.
    static const char* LeaveLabelKey(int locationType);

    static void Build(World& world, int mapId);
    static void Build(World& world, int mapId, const SceneLayout& layout);
};

}  // namespace lakeside
