#pragma once

namespace lakeside {

// The game's named layers: bit numbers over GameObject::layer. Masks are built from them
// with LayerMask::GetMask or (1 << layer).
struct Layers {
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    static constexpr int Terrain = 8;   // ground and lake bed: the depth probe looks only here
    static constexpr int Player = 9;    // the angler's body
    static constexpr int Rope = 10;     // line links; they never collide with each other
    static constexpr int Fish = 11;     // hooked fish
    static constexpr int Rod = 12;      // rods lying about that can be picked up
    static constexpr int Boat = 13;

    static constexpr int Count = 32;
};

}  // namespace lakeside
