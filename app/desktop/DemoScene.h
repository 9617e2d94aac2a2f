#pragma once

namespace lakeside {

class World;

// A lakeside to look at before the game's own scenes exist, and for the window's smoke test:
// "DemoLake" (a clear afternoon) and "DemoStorm" (a stormy dusk), each with terrain, water,
// trees, reeds, a jetty, a line to a float, a splash, sound and a small panel whose button
// switches to the other one.
class DemoScene {
public:
    static constexpr const char* kLake = "DemoLake";
    static constexpr const char* kStorm = "DemoStorm";
    static void Register(World& world);
};

}  // namespace lakeside
