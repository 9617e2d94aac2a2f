#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace lakeside {

// A set of layers as bits. Names are the ones in Layers.h ("Default", "Ignore Raycast",
// "Water", "Terrain", ...).
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // Unknown names add nothing (and are logged once).
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);      // "" when unnamed
    static constexpr bool Contains(int mask, int layer) {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
    }
};

}  // namespace lakeside
