#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/render/IconRegistry.h"

namespace lakeside {

struct Catalogs;

// Pictures for every sprite the game shows, built from meshes: catalog gear from the gear
// models in their catalog tint, fish from their bodies, and the game's fixed icons (coins,
// licence, boosts, weather, flags, the logo, header, inventory and message icons).
// Plain interface shapes ("ui/panel", "ui/button", "ui/button_locked", "ui/circle" and the
// tinted "coin/..." discs the header colours itself) are drawn by the painter and need none;
// "coin/gold" and "coin/silver" still get pale coins that the element's colour tints.
class GameIcons {
public:
    // Sprite names the game's own code and language table use, each with a picture.
    static const std::vector<std::string>& FixedSprites();
    // Every picture the catalogs name: gear, fish, map pictures and quest flags.
    static std::vector<std::string> CatalogSprites(const Catalogs& catalogs);
    // The picture of one fixed sprite (also flags by map id, country name or language code).
    static std::optional<IconRecipe> Fixed(const std::string& sprite, const Catalogs& catalogs);
};

// Registers every picture above, the gear meshes and the fish bodies. Idempotent; call once
// at start-up after the catalogs are loaded (again after they change).
void RegisterGameIcons(const Catalogs& catalogs);

}  // namespace lakeside
