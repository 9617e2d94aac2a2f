#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Math.h"

namespace lakeside {

struct Texture;

// The picture under the location map's pins: a sea shaded by depth with shelf lines round the
// coasts, land with gentle relief and a darker coastline, a faint grid, a compass and a frame.
// It is painted once, the first time a window shows it (headless never pays for it).
class MapArt {
public:
    // The sprite the map panel shows.
    static constexpr const char* kSprite = "picture/world_map";
    // Where the picture sits in the map panel (map units, centre and size).
    static constexpr Vector2 kCentre{0, -20};
    static constexpr Vector2 kSize{1760, 900};

    // Registers the picture under kSprite; pins are the map points the pins stand on (each
    // gets a soft shadow). Registering again replaces the earlier picture.
    static void Register(std::vector<Vector2> pins);
    // Paints the picture at pixelsPerUnit (1 = one pixel per map unit); rows from the top.
    static std::shared_ptr<Texture> Paint(const std::vector<Vector2>& pins, float pixelsPerUnit = 1);
};

}  // namespace lakeside
