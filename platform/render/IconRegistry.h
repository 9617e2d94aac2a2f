#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace lakeside {

// How to draw a sprite as a small picture of a mesh: item icons are rendered from the same
// meshes the world uses, so every catalog entry has a look without painted art.
struct IconRecipe {
    std::shared_ptr<const Mesh> mesh;
    Material material;
    Vector3 eulerAngles{20, -35, 0};   // the mesh's turn in front of the icon camera
    Color background{0, 0, 0, 0};      // transparent by default
    float zoom = 1;                    // 1 fits the mesh's bounds to the picture
};

// Sprite name → recipe. A sprite "rod/3" is looked up by its exact name first, then by its
// family ("rod"), whose resolver receives the full name. Backends that draw render each
// sprite once and cache the picture; headless nothing is drawn.
class IconRegistry {
public:
    using Resolver = std::function<std::optional<IconRecipe>(const std::string& spriteName)>;

    static void Register(const std::string& nameOrFamily, Resolver resolver);
    static void Register(const std::string& exactName, IconRecipe recipe);
    static std::optional<IconRecipe> Resolve(const std::string& spriteName);
    // Bumped on every registration, so cached pictures can be refreshed.
    static uint64_t revision();
};

}  // namespace lakeside
