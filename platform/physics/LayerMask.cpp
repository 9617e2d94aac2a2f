/*
 * Translates between layer names and bit numbers through one fixed table, and combines named
 * layers into a mask.
 */
#include "platform/physics/LayerMask.h"

#include <array>

#include "platform/engine/Log.h"
#include "platform/physics/Layers.h"

namespace lakeside {

namespace {
struct Named {
    std::string_view name;
    int layer;
};
// Keep the array size equal to the entries: a spare slot would be an empty name mapped to layer 0.
constexpr std::array<Named, 11> kNames{{
    {"Default", Layers::Default},
    {"TransparentFX", Layers::TransparentFX},
    {"Ignore Raycast", Layers::IgnoreRaycast},
    {"Water", Layers::Water},
    {"UI", Layers::UI},
    {"Terrain", Layers::Terrain},
    {"Player", Layers::Player},
    {"Rope", Layers::Rope},
    {"Fish", Layers::Fish},
    {"Rod", Layers::Rod},
    {"Boat", Layers::Boat},
}};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // The match is exact, including case and spaces.
    for (const auto& n : kNames)
        if (n.name == name) return n.layer;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const auto& n : kNames)
        if (n.layer == layer) return std::string(n.name);
    return {};
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    // "Water" and "Terrain" are bits 4 and 8, giving 16 + 256 = 272; a repeated name changes
    // nothing.
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        // Skipped because shifting by -1 is undefined.
        if (layer < 0) {
            Log::Warn("unknown layer name '{}'", name);
            continue;
        }
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

}  // namespace lakeside
